#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/io/file_parser.h"
#include "common/loader/loader_impl.h"
#include "common/loader/scene_builder.h"
#include "common/object/user_services.h"

// The framework of a scene loader server: it turns the host's loader operations into a fixed
// sequence of hooks of a derived loader, which supplies the file reader, the test of a file's
// contents and a step that reads the file piece by piece. The framework opens and closes the
// file, declares to the host what a load produces, creates the scene builder around the target
// scene for the length of one LoadScene, drives the steps and turns every failure into the
// host's result code.
//
// The builder operations are offered to the derived loader as members. Each does nothing (and
// answers 0 or false) when no load is running or the build has already failed; otherwise a
// failure is recorded in the builder and raised as a result-code exception, which unwinds out of
// ParseStep and ends LoadScene with that code. A derived loader therefore needs no checks between
// calls.
class CHqSceneLoader : public CHqImpl_Loader {
public:
    CHqSceneLoader();
    ~CHqSceneLoader() override;
    CHqSceneLoader(const CHqSceneLoader&) = delete;
    CHqSceneLoader& operator=(const CHqSceneLoader&) = delete;

    // Opens the file, asks Recognize and, when it answers true, declares through loaderInfo (a
    // host object offering IHqLoaderInfo and IHqSceneLoaderTarget) that the result is a scene
    // producing a "mesh" item, and closes the file. ResultFailed when the file cannot be opened
    // or is not recognised (the file then stays open until ReleaseLoad), the reader's status
    // when it failed, ResultNoInterface when loaderInfo lacks one of its interfaces, the host's
    // code when it refuses a declaration.
    [[nodiscard]] hqresult TestFile(const char* fileName, void* loaderInfo) override;
    // Scene loaders never load this way: ResultNotImplemented.
    [[nodiscard]] hqresult LoadDirect(void* target, void* monitor) override;
    // Loads the file of the latest TestFile into scene (a host object offering IHqScene),
    // starting monitor (may be null) with the file size. ResultOk, or the first failure: what
    // was created before it stays in the scene. The builder is gone when this returns; the file
    // stays open until ReleaseLoad.
    [[nodiscard]] hqresult LoadScene(void* monitor, void* scene) override;
    // Releases the loader target and any builder, and closes the file.
    void ReleaseLoad() override;
    // Hands the three arguments to OptionsHook; ResultOk.
    [[nodiscard]] hqresult MakeOptions(void* a, void* b, void* c) override;

    // Hooks of the derived loader.

    // The loader's file reader, the same object on every call.
    virtual CHqFileParser* FileParser() = 0;
    // Tests the contents of the file that the framework has just opened at its start.
    [[nodiscard]] virtual bool Recognize() = 0;
    // True makes TestFile set the loader-info flags to 2. Default: false.
    [[nodiscard]] virtual bool UseLoaderFlags();
    // Answers the host's options request. Default: nothing.
    virtual void OptionsHook(void* a, void* b, void* c);
    // Called once before the first step, with the file open at its start; false fails the load
    // with ResultFailed. Default: true.
    [[nodiscard]] virtual bool BeginParse();
    // Called once after the last step when nothing failed; false fails the load with
    // ResultFailed. Default: true.
    [[nodiscard]] virtual bool EndParse();
    // Reads the next piece of the file and builds from it; true asks to be called again. A
    // negative code written into status (0 on the first call) ends the load with it.
    [[nodiscard]] virtual bool ParseStep(hqresult& status) = 0;

    // True while a LoadScene runs.
    [[nodiscard]] bool HasBuilder() const { return builder != nullptr; }

protected:
    // Builder operations (see CHqSceneBuilder for each contract).
    void SelectItem(std::uint32_t index);
    void NameItem(const char* name);
    void SetFloatChannel(const char* name, double value);
    void SetStringChannel(const char* name, const char* text);
    void SetIntChannel(const char* name, std::int32_t value);
    void LinkToItem(const char* graphName, std::uint32_t index);
    std::uint32_t FindSpecialItem(int kind);
    void ParentItem(std::uint32_t parentIndex, std::uint32_t position);

    std::uint32_t AddMesh();
    [[nodiscard]] bool HasMesh() const;
    // The operations made once per point, polygon or corner forward inline.
    void ReserveElements(std::size_t pointCount, std::size_t polygonCount) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->ReserveElements(pointCount, polygonCount);
        }
    }
    std::uint32_t AddPoint(const float* position) {
        CHqSceneBuilder* b = ActiveBuilder();
        return b != nullptr ? b->AddPoint(position) : 0;
    }
    void BeginPolygon(std::uint32_t type) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->BeginPolygon(type);
        }
    }
    void AddPolygonVertex(std::uint32_t pointIndex) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->AddPolygonVertex(pointIndex);
        }
    }
    std::uint32_t EndPolygon(bool flag) {
        CHqSceneBuilder* b = ActiveBuilder();
        return b != nullptr ? b->EndPolygon(flag) : 0;
    }
    void SetPolygonTag(std::uint32_t polygonIndex, std::uint32_t tagType, const char* text) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->SetPolygonTag(polygonIndex, tagType, text);
        }
    }
    std::uint32_t AddVertexMap(std::uint32_t type, const char* name);
    [[nodiscard]] bool SelectVertexMap(std::uint32_t type, const char* name);
    void SetPolygonVertexValue(std::uint32_t mapIndex, const float* value, std::uint32_t pointIndex,
                               std::uint32_t polygonIndex) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->SetPolygonVertexValue(mapIndex, value, pointIndex, polygonIndex);
        }
    }
    void SetPointValue(std::uint32_t mapIndex, const float* value, std::uint32_t count,
                       std::uint32_t pointIndex) {
        if (CHqSceneBuilder* b = ActiveBuilder()) {
            b->SetPointValue(mapIndex, value, count, pointIndex);
        }
    }
    void SetEdgeValue(const float* value, std::uint32_t pointIndex0, std::uint32_t pointIndex1);

    std::uint32_t AddMaterial(const char* ptagText, int placement, const char* materialType);
    std::uint32_t AddImageMap(const char* fileName, const char* effect, const char* uvMapName,
                              int placement);

    // The builder of the running load when it is sound, else null. Inline: every point, polygon
    // and corner a loader adds passes through it.
    CHqSceneBuilder* ActiveBuilder() const {
        return builder != nullptr && HqSucceeded(builder->Status()) ? builder.get() : nullptr;
    }

private:
    [[nodiscard]] hqresult RunLoad(void* monitor, void* scene);

    // The host's loader target of the current recognition; empty until TestFile succeeds.
    CHqUser_SceneLoaderTarget target;
    // Exists only while LoadScene runs.
    std::unique_ptr<CHqSceneBuilder> builder;
    // A copy of the name given to the latest TestFile, for LoadScene to open the file again.
    std::string testedFile;
    bool hasTestedFile = false;
};

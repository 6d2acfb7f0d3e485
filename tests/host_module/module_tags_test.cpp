// Reading tag rows from a module object: what the host copies out, and the rows it refuses.

#include "host/module/module_tags.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_plugin_interfaces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A tag description over a fixed row array, as a plug-in object would offer it; counts the
// references the reader takes and gives back.
struct FakeTags {
    // The table pointer must stay the first member, because callers treat the object's address as
    // the address of its table pointer.
    const vt_IHqTagDescription* table;
    std::vector<HqTagRecord> rows;
    // Kept apart from rows.size() so that a test can claim more rows than exist.
    std::uint32_t claimedCount = 0;
    // Starts at zero with no reference for the creator, so a balanced reader brings it back to
    // zero; nothing is freed at that point.
    int references = 0;
    bool offersTags = true;
};

// Answers for the tag description alone; even a query for the base interface is refused. Success
// counts as one reference that the caller must release.
hqresult Query(void* self, const HqGuid* iid, void** out) {
    auto* fake = static_cast<FakeTags*>(self);
    if (!fake->offersTags || *iid != IID_IHqTagDescription) {
        *out = nullptr;
        return ResultNoInterface;
    }
    ++fake->references;
    *out = self;
    return ResultOk;
}
std::uint32_t AddRef(void* self) {
    return std::uint32_t(++static_cast<FakeTags*>(self)->references);
}
std::uint32_t Release(void* self) {
    return std::uint32_t(--static_cast<FakeTags*>(self)->references);
}
std::uint32_t Count(void* self) {
    return static_cast<FakeTags*>(self)->claimedCount;
}
// The index is checked against the real rows, not the claimed count, which is how an overstated
// count comes to light.
hqresult Describe(void* self, std::uint32_t index, HqTagRecord* record) {
    auto* fake = static_cast<FakeTags*>(self);
    if (index >= fake->rows.size()) {
        return ResultOutOfBounds;
    }
    *record = fake->rows[index];
    return ResultOk;
}

// One static table serves all fakes, so a copied FakeTags still points to valid functions.
const vt_IHqTagDescription kFakeTable = {{Query, AddRef, Release}, Count, Describe};

FakeTags Fake(std::vector<HqTagRecord> rows) {
    FakeTags fake{&kFakeTable, std::move(rows)};
    fake.claimedCount = std::uint32_t(fake.rows.size());
    return fake;
}

// The first row carries an interface identifier and the second a null one, so hasInfo must tell
// them apart. FindTag gives null for a name that is not there.
TEST(ModuleTags, CopiesEveryRowAndTheClassIdentifierOfModuleRows) {
    FakeTags fake = Fake({{"server", "io_GoZ", &IID_IHqLoader}, {"a", "b", nullptr}});
    std::vector<hqhost::ModuleTag> tags;
    std::string error;
    ASSERT_EQ(hqhost::ReadModuleTags(&fake, tags, error), ResultOk) << error;
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].value, "io_GoZ");
    EXPECT_TRUE(tags[0].hasInfo);
    EXPECT_EQ(tags[0].info, IID_IHqLoader);
    EXPECT_FALSE(tags[1].hasInfo);
    EXPECT_EQ(fake.references, 0) << "the reader gives back the reference it took";
    EXPECT_EQ(hqhost::FindTag(tags, "a")->value, "b");
    EXPECT_EQ(hqhost::FindTag(tags, "c"), nullptr);
}

// The fake is held by value, giving each case its own reference count.
struct RefusedRows {
    const char* label;
    FakeTags fake;
    hqresult code;
    const char* message;
};

TEST(ModuleTags, RefusesRowsTheHostCouldNotUse) {
    FakeTags overCounted = Fake({{"a", "b", nullptr}});
    // Row 0 can be read but row 1 is out of bounds, which gives the message "tag 1 of 2 cannot be
    // read".
    overCounted.claimedCount = 2;
    FakeTags noTags = Fake({});
    noTags.offersTags = false;
    RefusedRows cases[] = {
        {"no name", Fake({{nullptr, "b", nullptr}}), ResultFailed, "tag 0 of 1 has no name"},
        {"no value", Fake({{"a", nullptr, nullptr}}), ResultFailed, "tag 0 of 1 has no value"},
        {"count beyond rows", overCounted, ResultOutOfBounds, "tag 1 of 2 cannot be read"},
        {"no tag interface", noTags, ResultNoInterface, "no tag description"},
    };
    for (RefusedRows& c : cases) {
        std::vector<hqhost::ModuleTag> tags;
        std::string error;
        EXPECT_EQ(hqhost::ReadModuleTags(&c.fake, tags, error), c.code) << c.label;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << ": " << error;
        // A refusal leaves no partial result: in the overcounted case row 0 was readable, yet the
        // list must be empty.
        EXPECT_TRUE(tags.empty()) << c.label;
        EXPECT_EQ(c.fake.references, 0) << c.label;
    }
}

} // namespace

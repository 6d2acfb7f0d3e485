#pragma once

#include <memory>
#include <string>

// The messages of a plug-in server to the host's event log. Each message becomes one top-level
// entry of the subsystem's log, headed by the source name and a heading text looked up once per
// kind in the host's message table "common", with the message text as its only child. Logging
// never fails its caller: without a log service, without the subsystem or after a failed host
// call the message is dropped without a word.
class CHqLogMessage {
public:
    // subsystem names the host log ("io-status"); the text must outlive the object. Takes the
    // host's log and message services from the module's service cache.
    explicit CHqLogMessage(const char* subsystem);

    // The name of the reporting plug-in, the start of every heading line.
    virtual const char* SourceName() const = 0;
    // The version of the reporting plug-in.
    virtual const char* VersionText() const = 0;
    // A legal notice of the reporting plug-in, or null.
    virtual const char* NoticeText() const;
    // Releases the log, the last entry and the headings.
    virtual ~CHqLogMessage();

    CHqLogMessage(const CHqLogMessage&) = delete;
    CHqLogMessage& operator=(const CHqLogMessage&) = delete;

    // Binds the subsystem's log if it is not bound yet; true when it is bound.
    [[nodiscard]] bool BindLog();
    // An information entry with text under the information heading.
    void LogInfo(const char* text);
    // An error entry with text under the error heading.
    void LogError(const char* text);
    void LogError(const std::string& text);

private:
    struct State;

    const std::string& Heading(bool error);
    void AddEntry(int type, const char* heading, const char* text);

    std::unique_ptr<State> state_;
};

// The log of the GoZ servers, subsystem "io-status".
class GoZLogMessage : public CHqLogMessage {
public:
    explicit GoZLogMessage(const char* subsystem = kSubsystem);
    ~GoZLogMessage() override;

    static constexpr const char* kSubsystem = "io-status";

    // "tesk ZBrush".
    const char* SourceName() const override;
    // "2000".
    const char* VersionText() const override;
    const char* NoticeText() const override;
};

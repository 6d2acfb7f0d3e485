#include "extra/quillet/log_message.h"

#include <vector>

#include "common/object/global_cache.h"
#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"
#include "common/object/user_log.h"

namespace {

constexpr const char* kMessageTable = "common";
constexpr std::uint32_t kInfoHeadingNumber = 2402;
constexpr std::uint32_t kErrorHeadingNumber = 2401;
// The texts of the two headings when the message table is not consulted.
constexpr const char* kInfoHeading = "load/save";
constexpr const char* kErrorHeading = "load/save error";

constexpr std::uint32_t kFirstTextBuffer = 1024;
// A heading is a few words; a host that still answers "buffer too small" at this size gets no
// further growth, so a faulty answer cannot make the lookup run out of memory or loop forever.
constexpr std::uint32_t kLargestTextBuffer = 1024 * 1024;

} // namespace

struct CHqLogMessage::State {
    const char* subsystem = nullptr;
    std::string errorHeading;
    std::string infoHeading;
    // Borrowed from the service cache, which keeps the references.
    vt_IHqLogService** logService = nullptr;
    vt_IHqMessageService** messageService = nullptr;
    CHqUser_Log log;
    // The last top-level entry added (see Log).
    CHqUser_LogEntry currentEntry;

    void TakeServices() {
        if (logService == nullptr) {
            logService = static_cast<vt_IHqLogService**>(HqLookupService(IID_IHqLogService));
        }
        if (messageService == nullptr) {
            messageService =
                static_cast<vt_IHqMessageService**>(HqLookupService(IID_IHqMessageService));
        }
    }

    // The text of a message of the table "common", or empty when the lookup fails.
    std::string LookUp(std::uint32_t number) {
        TakeServices();
        if (messageService == nullptr) {
            return std::string();
        }
        void* made = nullptr;
        if (HqFailed((*messageService)->CreateMessage(messageService, &made)) || made == nullptr) {
            return std::string();
        }
        CHqUser_Message message;
        if (!message.Take(made) || HqFailed(message.SetMessage(kMessageTable, nullptr, number))) {
            return std::string();
        }
        std::vector<char> buffer(kFirstTextBuffer);
        for (;;) {
            const hqresult result = (*messageService)
                                        ->MessageText(messageService, message.Raw(), buffer.data(),
                                                      std::uint32_t(buffer.size()));
            if (HqSucceeded(result)) {
                buffer.back() = 0;
                return std::string(buffer.data());
            }
            if (result != ResultBufferTooSmall || buffer.size() >= kLargestTextBuffer) {
                return std::string();
            }
            buffer.assign(buffer.size() * 2, 0);
        }
    }
};

CHqLogMessage::CHqLogMessage(const char* subsystem) : state_(new State) {
    state_->subsystem = subsystem;
    state_->TakeServices();
}

CHqLogMessage::~CHqLogMessage() = default;

const char* CHqLogMessage::NoticeText() const {
    return nullptr;
}

bool CHqLogMessage::BindLog() {
    State& s = *state_;
    if (s.log.Test()) {
        return true;
    }
    s.TakeServices();
    if (s.logService == nullptr || s.subsystem == nullptr) {
        return false;
    }
    void* log = nullptr;
    if (HqSucceeded((*s.logService)->SubsystemLog(s.logService, s.subsystem, &log)) &&
        log != nullptr) {
        (void)s.log.Take(log); // answered by Test below
    }
    return s.log.Test();
}

void CHqLogMessage::LogInfo(const char* text) {
    if (!BindLog()) {
        return;
    }
    AddEntry(kLogEntryInfo, Heading(false).c_str(), text);
}

void CHqLogMessage::LogError(const char* text) {
    if (!BindLog()) {
        return;
    }
    AddEntry(kLogEntryError, Heading(true).c_str(), text);
}

void CHqLogMessage::LogError(const std::string& text) {
    LogError(text.c_str());
}

const std::string& CHqLogMessage::Heading(bool error) {
    State& s = *state_;
    std::string& kept = error ? s.errorHeading : s.infoHeading;
    if (!kept.empty()) {
        return kept;
    }
    // The host's yes/no test decides whether the heading comes from its message table; without a
    // thread service there is no test that could say yes, and the fixed text is used.
    vt_IHqThreadService** threads = HqThreadService();
    if (threads != nullptr && (*threads)->Test(threads) == ResultOk) {
        kept = s.LookUp(error ? kErrorHeadingNumber : kInfoHeadingNumber);
    } else {
        kept = error ? kErrorHeading : kInfoHeading;
    }
    return kept;
}

void CHqLogMessage::AddEntry(int type, const char* heading, const char* text) {
    State& s = *state_;
    if (!s.log.Test() && !BindLog()) {
        return;
    }
    std::string line = SourceName();
    if (heading != nullptr && *heading != 0) {
        line += ": ";
        line += heading;
    }
    void* made = nullptr;
    CHqUser_LogEntry entry;
    if (HqFailed((*s.logService)->CreateEntry(s.logService, type, line.c_str(), &made)) ||
        !entry.Take(made)) {
        return;
    }
    made = nullptr;
    CHqUser_LogEntry child;
    if (HqFailed(
            (*s.logService)
                ->CreateEntry(s.logService, kLogEntryInfo, text != nullptr ? text : "", &made)) ||
        !child.Take(made)) {
        return;
    }
    if (HqFailed(entry.AddChild(child.Raw())) || HqFailed(s.log.AddEntry(entry.Raw()))) {
        return;
    }
    // Nothing reads the last entry back, but it is held until the next one as it always was: the
    // host sees its query here and its release at the next message.
    (void)s.currentEntry.Set(entry.Raw());
}

GoZLogMessage::GoZLogMessage(const char* subsystem) : CHqLogMessage(subsystem) {}

GoZLogMessage::~GoZLogMessage() = default;

const char* GoZLogMessage::SourceName() const {
    return "tesk ZBrush";
}

const char* GoZLogMessage::VersionText() const {
    return "2000";
}

const char* GoZLogMessage::NoticeText() const {
    return "GoZ exchange for Tesk. Provided as is, without warranty of any kind.";
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The bridge's DDE client: one execute request to Tesk's service "tesk", topic "system".

constexpr char kHostDdeService[] = "tesk";
constexpr char kHostDdeTopic[] = "system";
constexpr char kHostCommandPrefix[] = "cmd @";
// The command with its terminating NUL must fit this buffer.
constexpr std::size_t kHostCommandBufferSize = 1024;
constexpr unsigned kExecuteTimeoutMs = 100;
// The result flag of a server that is busy (DDE_FBUSY).
constexpr std::uint32_t kDdeResultBusy = 0x4000;

// The DDE Management Library as the client uses it. Handles are opaque; 0 is none. The Windows
// build maps each call to its DDEML function, the tests record the calls.
class CDdeLibrary {
public:
    using Instance = std::uintptr_t;
    using Conversation = std::uintptr_t;
    using Data = std::uintptr_t;

    virtual ~CDdeLibrary() = default;

    // A client-only instance whose callback answers every transaction with no data, or 0.
    virtual Instance Initialize() = 0;
    // A conversation with `service` and `topic` (string handles made in the default code page and
    // freed again at once), or 0 when no server answers.
    virtual Conversation Connect(Instance instance, const char* service, const char* topic) = 0;
    // A data handle holding `size` bytes of CF_TEXT, with no item name and no flags, or 0.
    virtual Data CreateData(Instance instance, const char* bytes, std::size_t size) = 0;
    // A synchronous execute of `data` on the conversation; `resultFlags` receives what DDEML
    // reports (it is set to 0 before the call).
    virtual void Execute(Conversation conversation, Data data, unsigned timeoutMs,
                         std::uint32_t* resultFlags) = 0;
    virtual void FreeData(Data data) = 0;
    virtual void Disconnect(Conversation conversation) = 0;
    virtual void Uninitialize(Instance instance) = 0;
};

// "cmd @" followed by the script name, or nothing when it would not fit the command buffer with its
// NUL. A missing name leaves "cmd @".
[[nodiscard]] std::optional<std::string> BuildHostCommand(const char* scriptName);

// Asks Tesk once to run `scriptName`. True when the request is settled and must not be repeated:
// Tesk took it, refused it, did not answer in time, or it cannot be made at all (a name too long
// for the command buffer, data that cannot be created: then "Command failed: <command>" goes to
// `errors`). False while Tesk has no DDE service yet or answers busy. Each call makes and releases
// its own instance and conversation.
[[nodiscard]] bool RunHostScript(CDdeLibrary& dde, const char* scriptName,
                                 std::FILE* errors = stdout);

/*
 * Sends one script command over DDE and tells the caller whether to ask again. The command is
 * built and measured before any DDE call; then an instance, a conversation and a data handle are
 * made in that order, each depending on the one before. The conversation is closed before its
 * instance on the way out.
 */
#include "apps/GoZ/dde_client.h"

#include <cstring>

namespace {

void ReportFailedCommand(std::FILE* errors, const std::string& command) {
    if (errors) {
        std::fprintf(errors, "Command failed: %s\n", command.c_str());
        std::fflush(errors);
    }
}

} // namespace

std::optional<std::string> BuildHostCommand(const char* scriptName) {
    std::string command = kHostCommandPrefix;
    if (scriptName) {
        command += scriptName;
    }
    // The added 1 is the NUL: after the five-byte prefix a name of 1018 bytes just fits at 1024,
    // while 1019 bytes give 1025 and are refused.
    if (command.size() + 1 > kHostCommandBufferSize) {
        return std::nullopt;
    }
    return command;
}

bool RunHostScript(CDdeLibrary& dde, const char* scriptName, std::FILE* errors) {
    const std::optional<std::string> command = BuildHostCommand(scriptName);
    if (!command) {
        // No later attempt can make it fit, so the request is settled without reaching Tesk.
        ReportFailedCommand(errors,
                            std::string(kHostCommandPrefix) + (scriptName ? scriptName : ""));
        return true;
    }
    // The zero fill supplies the NUL that the copy leaves out and that the data size below counts.
    char buffer[kHostCommandBufferSize] = {};
    std::memcpy(buffer, command->data(), command->size());

    const CDdeLibrary::Instance instance = dde.Initialize();
    if (!instance) {
        return false;
    }
    const CDdeLibrary::Conversation conversation =
        dde.Connect(instance, kHostDdeService, kHostDdeTopic);
    if (!conversation) {
        dde.Uninitialize(instance);
        return false;
    }
    bool settled = true;
    const CDdeLibrary::Data data = dde.CreateData(instance, buffer, command->size() + 1);
    if (!data) {
        ReportFailedCommand(errors, *command);
    } else {
        std::uint32_t resultFlags = 0;
        dde.Execute(conversation, data, kExecuteTimeoutMs, &resultFlags);
        // Only exactly the busy value asks for another attempt; any other result, 0 included,
        // settles the request.
        if (resultFlags == kDdeResultBusy) {
            settled = false;
        } else {
            dde.FreeData(data);
        }
    }
    dde.Disconnect(conversation);
    dde.Uninitialize(instance);
    return settled;
}

/*
 * Lets a plug-in make messages and read back their texts through function tables. CreateMessage
 * hands out a new MessageFacade, which the plug-in fills with either a code or a table entry, the
 * later call replacing the earlier. MessageText then resolves the pointer to its facade and copies
 * the text into the caller's buffer.
 */
#include "host/facade/message_facades.h"

#include "host/facade/context_facade.h"
#include "host/facade/dispatch.h"
#include "host/facade/host_core.h"

#include "common/object/hq_interface_ids.h"
#include "common/object/hq_log_interfaces.h"

#include <cstring>

namespace hqhost {

namespace {

// IHqMessageService: message objects and their texts. The switch messageTooSmall makes the
// text request answer ResultBufferTooSmall that many times first.
class MessageServiceFacade : public FacedObject<1> {
public:
    explicit MessageServiceFacade(HostCore& core);

    [[nodiscard]] hqresult CreateMessage(void** message) {
        return HandOutInto(message,
                           [this]() -> HostObject& { return Core().Make<MessageFacade>(); });
    }
    [[nodiscard]] hqresult MessageText(void* message, char* buffer, std::uint32_t size) {
        MessageFacade* facade = Core().ResolveAs<MessageFacade>(message);
        if (!facade) {
            return ResultNoInterface;
        }
        Detail(std::to_string(size));
        // The pointer is resolved before this, so a call with a foreign object uses up no refusal.
        // With the switch at 2, the next two requests are refused whatever their size and the
        // third goes on.
        if (Core().switches.messageTooSmall > 0) {
            --Core().switches.messageTooSmall;
            return ResultBufferTooSmall;
        }
        std::string text;
        if (!facade->Text(text)) {
            return ResultNotFound;
        }
        // The terminating null needs room as well: a text of 5 characters fits a size of 6 and is
        // refused at 5, with nothing written.
        if (!buffer || text.size() + 1 > size) {
            return ResultBufferTooSmall;
        }
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return ResultOk;
    }
};

const vt_IHqMessageService kServiceTable = {
    kFaceUnknown,
    HQ_HOST_OP(MessageServiceFacade, "MessageService.CreateMessage", CreateMessage),
    HQ_HOST_OP(MessageServiceFacade, "MessageService.MessageText", MessageText),
};

const vt_IHqMessage kMessageTable = {
    kFaceUnknown,
    HQ_HOST_OP(MessageFacade, "Message.SetCode", SetCode),
    HQ_HOST_OP(MessageFacade, "Message.SetMessage", SetMessage),
};

} // namespace

MessageServiceFacade::MessageServiceFacade(HostCore& core)
    : FacedObject(core, "MessageService", true, {{&IID_IHqMessageService, &kServiceTable}}) {}

MessageFacade::MessageFacade(HostCore& core)
    : FacedObject(core, "Message", false, {{&IID_IHqMessage, &kMessageTable}}) {}

HostObject& MakeMessageService(HostCore& core) {
    return core.Make<MessageServiceFacade>();
}

} // namespace hqhost

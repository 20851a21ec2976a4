/*
 * Records the messages raised while a capture exists and answers them in the user's place. The
 * hook gets the capture's own address as context, and the destructor removes the hook before that
 * address goes stale.
 */
#include "test_support/message_capture.h"

#include <algorithm>

#include "tlv32.h"

namespace testsupport {

MessageCapture::MessageCapture() { TLV_SetMessageHook(&MessageCapture::Hook, this); }
MessageCapture::~MessageCapture() { TLV_SetMessageHook(nullptr, nullptr); }

// The message is stored before answer is asked, so the callback sees the stored copy; without a
// callback the answer is OK.
int16_t MessageCapture::Hook(int16_t number, const char *text, uint32_t style, void *context) {
    auto *self = static_cast<MessageCapture *>(context);
    self->messages.push_back({number, text ? text : "", style});
    return self->answer ? self->answer(self->messages.back()) : int16_t(TLV_ANSWER_OK);
}

std::vector<int16_t> MessageCapture::numbers() const {
    std::vector<int16_t> result;
    for (const CapturedMessage &message : messages) result.push_back(message.number);
    return result;
}

int MessageCapture::count(int16_t number) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                          [&](const CapturedMessage &m) { return m.number == number; }));
}

}  // namespace testsupport

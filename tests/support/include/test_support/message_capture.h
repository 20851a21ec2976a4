// The host library's messages routed to the test while the capture lives: each is kept, and
// answer decides its button (OK when not set), so that no test waits for a click.
#ifndef TEST_SUPPORT_MESSAGE_CAPTURE_H
#define TEST_SUPPORT_MESSAGE_CAPTURE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct CapturedMessage {
    int16_t number;
    std::string text;
    uint32_t style;
};

class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    std::vector<int16_t> numbers() const;
    int count(int16_t number) const;
    void clear() { messages.clear(); }

    std::vector<CapturedMessage> messages;
    std::function<int16_t(const CapturedMessage &)> answer;

private:
    static int16_t Hook(int16_t number, const char *text, uint32_t style, void *context);
};

}  // namespace testsupport

#endif

/*
 * Shows messages and returns the answer given. The exported functions take a text from the catalog
 * or word it themselves, and the ones that display it pass it to ShowMessage, which picks the
 * hook, a message box or the console; TLV_FormatMessage stops at the text and copies it to the
 * caller's buffer. The hook is the only shared state, and hookMutex guards its function and
 * context as a pair.
 */
#include "messages.h"

#include "message_catalog.h"
#include "platform.h"
#include "text_util.h"
#include "tlvdb32.h"

#include <cstdio>
#include <mutex>

namespace tlv32 {
namespace {

struct MessageHook {
    TLV_MESSAGE_HOOK function = nullptr;
    void *context = nullptr;
};

std::mutex hookMutex;
MessageHook currentHook;

// Returns a copy, so that function and context belong together and the lock is free again before
// the hook runs. A hook that itself calls TLV_SetMessageHook would otherwise block on the mutex.
MessageHook Hook() {
    std::lock_guard<std::mutex> lock(hookMutex);
    return currentHook;
}

// A console cannot confirm: an OK box answers OK, every question answers Cancel.
int16_t ConsoleAnswer(int16_t number, const std::string &text, uint32_t style) {
    std::fprintf(stderr, "message %04d: %s\n", number, text.c_str());
    std::fflush(stderr);
    // The low four bits of style choose the buttons; the higher bits, such as the icon, must not
    // affect the answer.
    return (style & 0xF) == TLV_MB_OK ? TLV_ANSWER_OK : TLV_ANSWER_CANCEL;
}

// An unknown number or another group still gives a text to show, such as "Message 12 of group 3.",
// and known tells the caller which case it was.
std::string CatalogText(int16_t group, int16_t number, intptr_t insert1, intptr_t insert2, bool &known) {
    std::optional<std::string> pattern;
    if (group == kSuiteMessageGroup) pattern = MessageTemplate(number, insert1);
    known = pattern.has_value();
    if (!known) return "Message " + std::to_string(number) + " of group " + std::to_string(group) + ".";
    return FillInserts(*pattern, insert1, insert2);
}

}  // namespace

bool MessageHookSet() { return Hook().function != nullptr; }

int16_t ShowMessage(TLV_WINDOW owner, int16_t number, const std::string &text, uint32_t style,
                    const std::string &caption) {
    MessageHook hook = Hook();
    if (hook.function != nullptr) return hook.function(number, text.c_str(), style, hook.context);
    if (platform::HasScreen()) return platform::ShowMessageBox(owner, text, style, caption);
    return ConsoleAnswer(number, text, style);
}

}  // namespace tlv32

using namespace tlv32;

extern "C" {

// A call under way in another thread may still use the old pair, so the old context must outlive
// that call. A null hook brings back the box or the console.
TLV_API void TLV_SetMessageHook(TLV_MESSAGE_HOOK hook, void *context) {
    std::lock_guard<std::mutex> lock(hookMutex);
    currentHook.function = hook;
    currentHook.context = hook != nullptr ? context : nullptr;
}

TLV_API int16_t TLV_FormatMessage(int16_t group, int16_t number, intptr_t insert1, intptr_t insert2, char *out,
                                  int32_t size) {
    bool known = false;
    std::string text = CatalogText(group, number, insert1, insert2, known);
    // Without a buffer the call only tells whether the number is known. An unknown number returns
    // 0, but its substitute text is still copied.
    if (out != nullptr && size > 0) CopyText(out, static_cast<size_t>(size), text);
    return known ? 1 : 0;
}

TLV_API int16_t TLV_MessageBox(TLV_WINDOW owner, int16_t group, int16_t number, intptr_t insert1, intptr_t insert2,
                               uint32_t style) {
    bool known = false;
    std::string text = CatalogText(group, number, insert1, insert2, known);
    return ShowMessage(owner, number, text, style);
}

// The program's own boxes have no catalog number; the hook and the console show them as 0.
TLV_API int16_t TLV_ShowText(TLV_WINDOW owner, const char *text, const char *caption, uint32_t style) {
    return ShowMessage(owner, 0, std::string(ViewOf(text)), style, std::string(ViewOf(caption)));
}

TLV_API int16_t TLV_AskRetryLocked(TLV_WINDOW window, int16_t fileId) {
    std::string text = "A record of " + DescribeDataFile(fileId) +
                       " is being changed at another station.\n\nPress Retry to try again, or Cancel to stop.";
    int16_t answer = ShowMessage(window, TLV_MSG_RETRY_LOCKED, text, TLV_MB_RETRYCANCEL);
    // Whatever is not Retry counts as Cancel, including other values from a hook. The console
    // answers Cancel, so a caller that loops on Retry ends there.
    return answer == TLV_ANSWER_RETRY ? TLV_ANSWER_RETRY : TLV_ANSWER_CANCEL;
}

// fileId chooses the file's name in the sentence, while fileNumber is only printed beside the
// error. The answer is ignored and the result is 1.
TLV_API int16_t TLV_ShowDbError(TLV_WINDOW window, int16_t fileId, int16_t error, int16_t fileNumber) {
    std::string description = DescribeDataFile(fileId);
    description[0] = char(description[0] - 'a' + 'A');  // every description starts with a small letter
    std::string text = description + " reported a problem: " + std::string(ViewOf(TDB_ErrorText(error))) +
                       " (error " + std::to_string(error) + ", file " + std::to_string(fileNumber) +
                       ").\n\nIf this keeps happening, write down the numbers and call your support contact.";
    ShowMessage(window, TLV_MSG_DB_ERROR, text, TLV_MB_OK);
    return 1;
}

TLV_API int16_t TLV_DBFindErr(TLV_WINDOW window) {
    std::string reason(ViewOf(TDB_InitFailureText()));
    std::string text = "The practice database could not be opened.";
    if (!reason.empty()) text += "\n\n" + reason;
    text += "\n\nCheck that the server is reachable and that the \"DataPath\" setting in TOLVANE.INI names the "
            "practice database folder, or its PostgreSQL server and database.";
    ShowMessage(window, TLV_MSG_DB_NOT_FOUND, text, TLV_MB_OK);
    return 1;
}

}  // extern "C"

// Showing messages and questions: through the hook when one is set (tests, console tools), else
// in a message box when a person can answer, else on the console.
#ifndef TLV32_MESSAGES_H
#define TLV32_MESSAGES_H

#include "tlv32.h"

#include <string>

namespace tlv32 {

// caption: the box's title on the screen; empty takes the owner's.
int16_t ShowMessage(TLV_WINDOW owner, int16_t number, const std::string &text, uint32_t style,
                    const std::string &caption = std::string());
// True when a hook takes the messages (then no dialog of the library may appear either).
bool MessageHookSet();

}  // namespace tlv32

#endif

#include "KeyPress.h"

#include "CodePage.h"
#include "ErrorReport.h"

KeyVerdict runKeyPress(const KeyPressHandler& handler, const QKeyEvent& event, bool* wasEscape)
{
    const QString text = event.text();
    if (!handler || text.size() != 1)
        return KeyVerdict::NoHandler;
    char key = CodePage::fromUnicode(text[0]);
    if (wasEscape)
        *wasEscape = key == 27;
    bool completed = false;
    ErrorReport::guard([&] {
        handler(key);
        completed = true;
    });
    // A handler abandoned by an error leaves the key as it was.
    if (completed && key == 27)
        return KeyVerdict::Swallowed;
    return KeyVerdict::Pass;
}

#pragma once
// The one place long loops on the GUI thread let the application handle pending events.

namespace ui {

// Handles pending events, but at most about every 15 ms: cheap enough to call once per row.
// A stop flag read right after this call behaves as with a full pass every time, because
// nothing can set it between two passes.
void ProcessMessages();

// True when the next ProcessMessages() will handle events (a loop can finish what must not
// stay open across nested handlers first).
bool PumpDue();

// Handles pending events now (before a loop blocks or ends).
void ProcessMessagesNow();

// Handles events until `ms` milliseconds have passed, sleeping while nothing happens.
void WaitProcessingMessages(int ms);

} // namespace ui

#pragma once
// Gives freed heap back to the system, then handles pending events.
void ClearMemory();

#pragma once
// The program's hint timing: a control's hint shows 200 ms after the pointer came to rest on it
// and stays 3000 ms; moving on to another control while a hint shows (or just after) shows the
// next one after 20 ms, the short pause the toolkit keeps itself. The application's style gives
// the first pause, a watcher of the application the time a hint stays.

constexpr int HintPauseMs = 200;
constexpr int HintHidePauseMs = 3000;

// Sets the timing for the whole application (once; later calls change nothing).
void ApplyHintPauses();

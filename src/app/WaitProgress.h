#pragma once
// The wait window's progress arithmetic.

// The bar position 0..100 for done of total, rounded with halves up (1 of 8 -> 13). A total of
// 0 or less (nothing to do) gives 0 instead of dividing by zero; the result stays in 0..100.
int ProgressPercent(int done, int total);

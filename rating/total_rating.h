#pragma once

// Signal, (sub)loadcase and total ratings; returns 1, which callers ignore.
int rate_total();

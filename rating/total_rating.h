#pragma once

// Signal, (sub)loadcase and total ratings.
void rate_total();

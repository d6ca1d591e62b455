// The files the run keeps under fixed names in the working directory
// ("zelk.log", "zelk.msg", "result_zelk.txt" when -o names none,
// "result_zelk.enc"): never written through another name.
#pragma once

// Opens `name` for appending as a file of this run's own, not yet truncated;
// -1 when it cannot be had (errno tells why; `in_use` when another run holds
// it). With `lock`, the file is locked before anything about it is decided.
// A symbolic link at the name, or a file that has other names too, belongs
// to someone else: the name is dropped and a new file made in its place, so
// the file behind it keeps its content. `extra_flags` are added to the
// opening (O_NONBLOCK).
int open_own_file(const char* name, bool lock, bool& in_use, int extra_flags = 0);

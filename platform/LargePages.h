#pragma once
// A list of 100 000 rows takes its memory in some 30 000 pages, and on a
// virtual machine each first touch of a page is dear. Called first in main:
// when the system gives large pages on request, the process starts again with
// the C library asking for them for its heap, so that the same list touches a
// few dozen. A tuning already in the environment stays as it is.
namespace plat {

void PreferLargePages(char** argv);

}  // namespace plat

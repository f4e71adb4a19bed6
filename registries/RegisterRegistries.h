#pragma once
// The registries' one entry point for the program: shared queries, the
// queries opened at start, the openers of their windows and the windows
// kept for the session.
void RegisterRegistries();

#pragma once
// The land registry's one entry point for the program: its shared queries,
// the queries opened at start and the openers of its windows.
void RegisterLand();

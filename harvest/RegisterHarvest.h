#pragma once
// This subsystem's one entry point for the program: the openers of its windows.
void RegisterHarvest();

#pragma once
// This subsystem's one entry point for the program: the openers of its windows
// and the texts of its report queries.
void RegisterAttendance();

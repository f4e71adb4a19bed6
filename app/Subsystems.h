#pragma once
// Every subsystem's queries, openers and panels, registered once at start;
// the program and the whole-program tests call the same list.
void RegisterSubsystems();

#pragma once
// The work subsystem's editors in the program's catalogue of editors.
void RegisterWorkEditors();

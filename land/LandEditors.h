#pragma once
// The land registry's editors in the program's catalogue of editors.
void RegisterLandEditors();

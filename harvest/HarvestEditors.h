#pragma once
// The harvest's editors in the program's catalogue of editors.
void RegisterHarvestEditors();

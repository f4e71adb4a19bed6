#pragma once
// The registries' editors in the program's catalogue of editors.
void RegisterRegistryEditors();

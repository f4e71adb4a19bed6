#pragma once
// The register's editors in the program's catalogue of editors.
void RegisterRegisterEditors();

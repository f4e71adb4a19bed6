#pragma once
// The accounting's editors in the program's catalogue of editors.
void RegisterAccountingEditors();

#pragma once
// Registers the treatments register's window openers for the main window.
void RegisterRegister();

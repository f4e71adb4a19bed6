#pragma once
// Registers the treatments register's window openers and its shared queries
// (the treatment models); call before the data module is made.
void RegisterRegister();

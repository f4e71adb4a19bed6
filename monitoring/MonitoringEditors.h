#pragma once
// The alert windows' editors in the program's catalogue of editors.
void RegisterMonitoringEditors();

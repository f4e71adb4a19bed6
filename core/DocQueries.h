#pragma once
// The shared queries of the documents window and of the print of management
// documents.
void RegisterDocQueries();

#pragma once
// The shared queries of alerts and documents.
void RegisterStorageQueries();

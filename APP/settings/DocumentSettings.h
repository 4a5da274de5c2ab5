#pragma once
// Points the document's settings reader ("NetOrThick", "DpiFix",
// "ForcePrintDPI", "CCB") at the application profile.
void InstallDocumentSettingsReader();

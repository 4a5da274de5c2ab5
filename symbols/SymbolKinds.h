#pragma once
// The barcode (114) and QR code (113) kinds join the object factory here:
// the object lists build on nothing of this folder, so the document calls
// this once before it reads or creates objects.
void RegisterSymbolObjectKinds();

#pragma once
// Label documents (".qvd") and templates (".qvt") as the file lists show
// them: read into a fresh document and drawn into a bitmap of the cell's
// size. Registered with the picture loaders at start-up.
#include <string>

#include "platform/gdi/GdiTypes.h"

class CDC;

HBITMAP RenderDocumentThumbnail(const std::string& path, int width, int height, CDC* dc);
HBITMAP RenderTemplateThumbnail(const std::string& path, int width, int height, CDC* dc);
void RegisterDocumentThumbnailRenderers();

#pragma once
// The picture loaders: the rest of the program hands a file name to one of
// these and the file's extension picks the codec. The two picture loaders give
// the whole picture in memory; the thumbnail loader gives a device bitmap of a
// requested size, and also draws metafiles and, through renderers that the
// document code registers, label documents and templates.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

// Pictures (movable global blocks) owned by the caller, or null; nothing is shown.
HGLOBAL LoadImageFileAsDIB(const char* path);
// The same with the extension code given (a picture saved to a temporary
// file whose name does not carry its type).
HGLOBAL LoadImageTypeAsDIB(uint32_t extensionCode, const char* path);
// A bitmap owned by the caller (DeleteObject), at most width x height, or
// null. dc is required for documents and templates.
HBITMAP LoadThumbnailDIB(const char* path, int width, int height, HPALETTE palette, CDC* dc);

// Draws a label document or a template into a width x height bitmap; the
// document code registers one per extension code ("QVD", "QVT"). Without one
// such files give no thumbnail. An exception from a renderer gives none too.
using ThumbnailRenderer =
    std::function<HBITMAP(const std::string& path, int width, int height, CDC* dc)>;
void RegisterThumbnailRenderer(uint32_t extensionCode, ThumbnailRenderer renderer);
// Whether the file's thumbnail comes from a registered renderer. Those read
// documents, which only the GUI thread may do.
bool HasThumbnailRenderer(const char* path);

// Pictures over this many pixels (width rounded up to 4) get no thumbnail.
constexpr double kThumbnailPixelLimit = 4320000.0;

// The width and height a BMP, PNG or JPEG file's header gives, read without
// decoding anything; false for other files and for a header that says none.
// Tells a picture too large to hold from a damaged file.
bool ReadPictureHeaderSize(const char* path, int64_t& width, int64_t& height);

// Installs the picture objects' decoder (CObjGraphic::SetDecoder): the
// picture loaders by extension. Called once at start-up.
void InstallPictureDecoder();

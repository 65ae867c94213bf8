#pragma once
// What the texture decoder is allowed to see. Image files are untrusted: before any decoder runs,
// the bytes are recognised as PNG or JPEG by their signature (whatever the file is called), the
// structure that sizes the decoder's work is walked, and the size from the header is held against
// the limits. Everything here is linear in the file's size and allocates nothing.
#include <cstddef>
#include <string>

enum class ImageFormat { Unknown, Png, Jpeg };

// The format by the file's first bytes: PNG's eight-byte signature or JPEG's start-of-image marker.
ImageFormat SniffImageFormat(const unsigned char* bytes, std::size_t size);

// Checks a PNG or JPEG stream before decoding; on refusal returns false and sets `reason`:
// - another format (GIF, HDR, PSD, PNM, BMP, ... under any name) is refused;
// - PNG: every chunk must lie inside the file (no length that claims more than is there);
// - JPEG: at most Limits::JpegMaxScans scans (a progressive stream can repeat empty scans at will);
// - the header's width and height must each be at most Limits::MaxTextureSize and their product at
//   most Limits::MaxTexturePixels.
bool CheckImageBeforeDecoding(const unsigned char* bytes, std::size_t size, std::string& reason);

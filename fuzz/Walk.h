// Reading everything an ELF image offers, for the fuzz targets: the headers, every section with
// its name and data, every symbol's name and every relocation's symbol, and the loadable segments.
#pragma once

class ELF;

namespace kvfuzz {

// Walks the image; failures are left to the caller (the library's ELF_ERROR family).
void walkImage(ELF &elf);

} // namespace kvfuzz

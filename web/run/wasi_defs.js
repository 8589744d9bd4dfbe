// @ts-check
// WASI preview 1, as far as the programs use it: error numbers, file types, and where each field
// of the records the calls fill stands. Every offset and size here is WASI's own, as its C library
// reads them.

export const errno = {
  success: 0,
  again: 6,
  badf: 8,
  inval: 28,
  io: 29,
  isdir: 31,
  nospc: 51,
  nosys: 52,
  pipe: 64,
  spipe: 70,
};

export const filetype = {
  unknown: 0,
  characterDevice: 2,
  directory: 3,
  regularFile: 4,
  socketStream: 6,
};

// A buffer named by a read or a write: an address and a length, 32 bits each.
export const iovec = { size: 8, base: 0, length: 4 };

// What fd_fdstat_get fills: the file type, flags and rights. A character device without the right
// to seek is what the C library's isatty takes for a terminal.
export const fdstat = { size: 24, filetype: 0 };

// What fd_filestat_get fills: device, inode, file type, links, size and three times.
export const filestat = { size: 64, filetype: 16 };

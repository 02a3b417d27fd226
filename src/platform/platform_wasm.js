// The host side of platform_wasm.cpp, linked into the loader with --js-library.
// The script that starts the module sets Module.velmoraHost (npm/ring.js and
// the scripts beside it); the bench and perft tools never call these.
mergeInto(LibraryManager.library, {
  velmora_host_read_byte: function () {
    return Module['velmoraHost'].readByte();
  },
  velmora_host_line_waiting: function () {
    return Module['velmoraHost'].lineWaiting() ? 1 : 0;
  },
  velmora_host_write: function (bytes, length) {
    // Pointers above 2 GB arrive negative; memory may grow to 4 GB.
    bytes >>>= 0;
    return Module['velmoraHost'].write(HEAPU8.subarray(bytes, bytes + length)) ? 1 : 0;
  },
  velmora_host_now_ms: function () {
    return Date.now();
  },
});

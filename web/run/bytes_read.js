// @ts-check
// The bytes a program has read, kept as they come: what a link to the session carries, and what
// the steps run the program again on.
export class BytesRead {
  constructor() {
    this.buffer = new Uint8Array(256);
    this.length = 0;
  }

  append(bytes) {
    if (this.length + bytes.length > this.buffer.length) {
      const larger = new Uint8Array(Math.max(2 * this.buffer.length, this.length + bytes.length));
      larger.set(this.buffer.subarray(0, this.length));
      this.buffer = larger;
    }
    this.buffer.set(bytes, this.length);
    this.length += bytes.length;
  }

  bytes() {
    return this.buffer.subarray(0, this.length);
  }
}

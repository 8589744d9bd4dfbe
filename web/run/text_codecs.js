// @ts-check
// Text to UTF-8 bytes and back. Most of what passes is a short piece of plain ASCII (a prompt, a
// line of a paste), which skips TextEncoder's and TextDecoder's fixed cost per call: a paste of many
// lines would pay it once a line.

const shortPiece = 256;

function isShortAscii(length, codeAt) {
  if (length > shortPiece) {
    return false;
  }
  for (let i = 0; i < length; i++) {
    if (codeAt(i) >= 0x80) {
      return false;
    }
  }
  return true;
}

const encoder = new TextEncoder();

export function encodeText(text) {
  if (isShortAscii(text.length, (i) => text.charCodeAt(i))) {
    return Uint8Array.from(text, (c) => c.charCodeAt(0));
  }
  return encoder.encode(text);
}

// UTF-8 text as it comes, in pieces that may cut a character.
export class Utf8Stream {
  constructor() {
    this.decoder = new TextDecoder();
    this.clean = true; // the decoder holds no part of a character
  }

  decode(bytes) {
    if (this.clean && isShortAscii(bytes.length, (i) => bytes[i])) {
      return String.fromCharCode(...bytes);
    }
    this.clean = bytes.length === 0 || bytes[bytes.length - 1] < 0x80;
    return this.decoder.decode(bytes, { stream: true });
  }
}

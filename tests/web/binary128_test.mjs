// The web build's own binary128 operators against its compiler's library,
// under node: where the two differ, an exact oracle of BigInt fractions,
// rounded to nearest with ties to even, says which is right. Ours must be
// right every time (and the library's NaNs, conversions and the rest the
// same bit for bit); the library's slips are counted.
//
//   node binary128_test.mjs BINARY128_TEST_PROGRAM
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [program] = process.argv.slice(2);
if (!program) {
  console.error('usage: node binary128_test.mjs BINARY128_TEST_PROGRAM');
  process.exit(2);
}

const bias = 16383n, fractionBits = 112n;
const smallestExponent = 1n - bias - fractionBits;  // of the smallest subnormal's unit

// A finite binary128 as { negative, m, e }: (-1)^negative * m * 2^e; null for
// an infinity or a NaN.
function decode(hex) {
  const x = BigInt('0x' + hex);
  const negative = (x >> 127n) === 1n;
  const exponent = (x >> 112n) & 0x7fffn;
  const fraction = x & ((1n << 112n) - 1n);
  if (exponent === 0x7fffn) return null;
  if (exponent === 0n) return { negative, m: fraction, e: smallestExponent };
  return { negative, m: fraction | (1n << 112n), e: exponent - bias - fractionBits };
}

const bitLength = (n) => BigInt(n.toString(2).length);

// num / den * 2^e (num, den > 0) rounded to binary128, as hexadecimal.
function round(negative, num, den, e) {
  const sign = negative ? 1n << 127n : 0n;
  // 2^lg <= num / den * 2^-e < 2^(lg + 1)
  let lg = bitLength(num) - bitLength(den);
  const below = lg >= 0n ? num < den << lg : num << -lg < den;
  if (below) lg -= 1n;
  let quantum = lg + e - fractionBits;  // the exponent of the result's unit
  if (quantum < smallestExponent) quantum = smallestExponent;
  const shift = e - quantum;
  const [n, d] = shift >= 0n ? [num << shift, den] : [num, den << -shift];
  let q = n / d;
  const twice = 2n * (n - q * d);
  if (twice > d || (twice === d && (q & 1n) === 1n)) q += 1n;
  if (q === 1n << 113n) {
    q >>= 1n;
    quantum += 1n;
  }
  if (q < 1n << 112n) return (sign | q).toString(16).padStart(32, '0');  // subnormal (or zero)
  const exponent = quantum + fractionBits + bias;
  if (exponent >= 0x7fffn) return (sign | (0x7fffn << 112n)).toString(16).padStart(32, '0');
  return (sign | (exponent << 112n) | (q - (1n << 112n))).toString(16).padStart(32, '0');
}

// The correctly rounded result of a OP b, or null where no finite oracle
// applies (an infinity or a NaN among the operands, a zero result).
function exact(op, aHex, bHex) {
  const a = decode(aHex), b = decode(bHex);
  if (!a || !b) return null;
  const signed = (x) => (x.negative ? -x.m : x.m);
  if (op === '+' || op === '-') {
    const e = a.e < b.e ? a.e : b.e;
    const sum = (signed(a) << (a.e - e)) + (op === '+' ? 1n : -1n) * (signed(b) << (b.e - e));
    if (sum === 0n) return null;
    return round(sum < 0n, sum < 0n ? -sum : sum, 1n, e);
  }
  if (a.m === 0n || b.m === 0n) return null;
  const negative = a.negative !== b.negative;
  if (op === '*') return round(negative, a.m * b.m, 1n, a.e + b.e);
  return round(negative, a.m, b.m, a.e - b.e);
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veldano-binary128-'));
const results = path.join(dir, 'results.txt');
const run = spawnSync('node', ['--no-experimental-fetch', program, results], { encoding: 'utf8' });
const written = fs.existsSync(results) ? fs.readFileSync(results, 'utf8') : '';
fs.rmSync(dir, { recursive: true });
if (run.status !== 0 || !/^pairs [1-9]\d*$/m.test(written)) {
  console.error(`${program} ended with ${run.status} and no whole list of results: ${run.stderr}`);
  process.exit(1);
}
const failures = [];
let librarySlips = 0, pairs = 0;
for (const line of written.trim().split('\n')) {
  const parts = line.split(' ');
  if (parts[0] === 'pairs') { pairs = Number(parts[1]); continue; }
  if (parts[0] === 'conversion') { failures.push(line); continue; }
  const [op, a, b, ours, library] = parts;
  const truth = exact(op, a, b);
  if (truth === null || truth !== ours) failures.push(`${a} ${op} ${b}: ours ${ours}, the library's ${library}, ` +
                                                      `exact ${truth ?? 'not decided'}`);
  else librarySlips++;
}
for (const f of failures.slice(0, 20)) console.log('FAIL ' + f);
console.log(`binary128 operators: ${pairs} random pairs of each operation, every edge pair, whole numbers: ` +
            `${failures.length} wrong; the library's ${librarySlips} results that differ are not the exact ones`);
process.exit(failures.length ? 1 : 0);

#!/usr/bin/env node
// rhino3dm_read.js - the reads of bench_read3dm through rhino3dm (openNURBS 8 compiled to
// WebAssembly), for comparison: the files one set of bench_read3dm consists of (saved there
// with BVK_BENCH_SAVE=DIR as SET_N.3dm), each read from bytes in memory with
// File3dm.fromByteArray. Prints the first read of the set in this process and the median of
// the repeated reads after it, in ms and MB/s of archive bytes. One set per process, so that
// the first read is the process's first.
//
// usage: NODE_PATH=<folder holding node_modules> node rhino3dm_read.js DIR SET [ROUNDS]
'use strict';
const fs = require('fs');
const path = require('path');

const [dir, set, roundsArg] = process.argv.slice(2);
if (!dir || !set) {
  console.error('usage: node rhino3dm_read.js DIR SET [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);
const files = fs.readdirSync(dir)
  .filter(name => name.startsWith(set + '_') && name.endsWith('.3dm'))
  .sort()
  .map(name => new Uint8Array(fs.readFileSync(path.join(dir, name))));
if (files.length === 0) {
  console.error(`no ${set}_N.3dm in ${dir}`);
  process.exit(2);
}
const bytes = files.reduce((n, f) => n + f.length, 0);

require('rhino3dm')().then(rh => {
  const readAll = () => {
    let objects = 0;
    const start = process.hrtime.bigint();
    for (const f of files) {
      const doc = rh.File3dm.fromByteArray(f);
      if (!doc) continue;
      objects += doc.objects().count;
      doc.delete();
    }
    return { ms: Number(process.hrtime.bigint() - start) / 1e6, objects };
  };
  const first = readAll();
  const times = [];
  for (let i = 0; i < rounds; i++) times.push(readAll().ms);
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const mbps = ms => (bytes / 1e6 / (ms / 1000)).toFixed(0);
  console.log(`rhino3dm ${set}: ${files.length} file(s), ${(bytes / 1e6).toFixed(1)} MB, ` +
              `${first.objects} objects; first read ${first.ms.toFixed(0)} ms (${mbps(first.ms)} MB/s), ` +
              `repeated median of ${rounds} ${median.toFixed(0)} ms (${mbps(median)} MB/s)`);
});

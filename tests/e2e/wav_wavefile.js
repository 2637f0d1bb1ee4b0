// Cue points through the npm package wavefile, for the interoperability tests.
//   node wav_wavefile.js list FILE       prints "offset<TAB>label" for each cue point, file order
//   node wav_wavefile.js make FILE       writes a 16-bit mono file of 1 s at 48000 Hz with
//                                        three labelled cue points (one a region)
'use strict';
const fs = require('fs');
const { WaveFile } = require('wavefile');

const [cmd, file] = process.argv.slice(2);
if (cmd === 'list') {
  const wav = new WaveFile(fs.readFileSync(file));
  for (const p of wav.listCuePoints())
    console.log(`${p.dwSampleOffset}\t${p.label}`);
} else if (cmd === 'make') {
  const wav = new WaveFile();
  const samples = new Int16Array(48000).map((_, i) => (i * 37) % 2000 - 1000);
  wav.fromScratch(1, 48000, '16', samples);
  wav.setCuePoint({ position: 250, label: 'Verse' });        // 12000
  wav.setCuePoint({ position: 500, label: 'Chorus', end: 750 }); // 24000, region of 12000
  wav.setCuePoint({ position: 100, label: 'Intro' });        // 4800
  fs.writeFileSync(file, wav.toBuffer());
} else {
  console.error('usage: node wav_wavefile.js list FILE | make FILE');
  process.exit(2);
}

// Checkers for the chapter and JSON exports, for the interoperability tests.
//   node chapters_check.js vtt FILE            strict WebVTT parse; prints "start<TAB>end<TAB>text" a cue
//   node chapters_check.js schema SCHEMA FILE  validates the JSON file against the schema with ajv
'use strict';
const fs = require('fs');

function die(msg) {
  console.error(msg);
  process.exit(1);
}

// The WebVTT file syntax: signature, blocks separated by blank lines, each cue an optional
// identifier, a timing line with start < end and non-decreasing starts, then its text.
function parseVtt(text) {
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  if (text.includes('\r')) die('vtt: CR line ends are allowed but not what we write');
  const lines = text.split('\n');
  if (!/^WEBVTT([ \t].*)?$/.test(lines[0])) die('vtt: no WEBVTT signature');
  if (lines.length < 2 || lines[1] !== '') die('vtt: the signature line is not followed by a blank line');
  const time = /^(?:(\d{2,}):)?([0-5]\d):([0-5]\d)\.(\d{3})$/;
  const seconds = (t) => {
    const m = time.exec(t);
    if (!m) die(`vtt: bad timestamp '${t}'`);
    return (m[1] ? Number(m[1]) * 3600 : 0) + Number(m[2]) * 60 + Number(m[3]) + Number(m[4]) / 1000;
  };
  const cues = [];
  let i = 2, lastStart = -1;
  while (i < lines.length) {
    if (lines[i] === '') { ++i; continue; }
    let line = lines[i];
    if (!line.includes('-->')) {
      if (line.startsWith('NOTE') || line.startsWith('STYLE') || line.startsWith('REGION'))
        die(`vtt: unexpected block '${line}'`);
      ++i;  // cue identifier
      line = lines[i] || '';
    }
    const m = /^(\S+) +--> +(\S+)( .*)?$/.exec(line);
    if (!m) die(`vtt: line ${i + 1} is no timing line: '${line}'`);
    const start = seconds(m[1]), end = seconds(m[2]);
    if (!(end > start)) die(`vtt: line ${i + 1}: the cue ends before it starts`);
    if (start < lastStart) die(`vtt: line ${i + 1}: cues out of order`);
    lastStart = start;
    ++i;
    const payload = [];
    while (i < lines.length && lines[i] !== '') {
      if (lines[i].includes('-->')) die(`vtt: line ${i + 1}: '-->' inside cue text`);
      payload.push(lines[i]);
      ++i;
    }
    const textOut = payload.join('\n');
    if (/&(?!(amp|lt|gt|lrm|rlm|nbsp);)/.test(textOut)) die(`vtt: unescaped '&' in '${textOut}'`);
    if (/</.test(textOut)) die(`vtt: a tag in chapter text '${textOut}'`);
    cues.push(`${m[1]}\t${m[2]}\t${textOut}`);
  }
  return cues;
}

const [cmd, a, b] = process.argv.slice(2);
if (cmd === 'vtt') {
  for (const c of parseVtt(fs.readFileSync(a, 'utf8'))) console.log(c);
} else if (cmd === 'schema') {
  const Ajv = require('ajv');
  const ajv = new Ajv({ allErrors: true, strict: true });
  const validate = ajv.compile(JSON.parse(fs.readFileSync(a, 'utf8')));
  const data = JSON.parse(fs.readFileSync(b === '-' ? 0 : b, 'utf8'));
  if (!validate(data)) die(JSON.stringify(validate.errors, null, 1));
  console.log('valid');
} else {
  die('usage: node chapters_check.js vtt FILE | schema SCHEMA FILE');
}

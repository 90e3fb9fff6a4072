// The scenarios the page plays: keys in the headless --keys syntax, `snap`
// where the canvas is compared; query is the page's address, env and args
// what the same start is for the headless run under node.
export const scenarios = [
  // title, main menu, the end at Esc on the title
  { name: 'title', keys: 'snap Enter snap Esc', screenshot: process.env.VELDANO_WEB_SCREENSHOT },
  // help pages: the information pages and F1 on a menu item
  { name: 'help', keys: 'Enter Enter snap PgDn snap PgDn snap Esc Down F1 snap Esc' },
  // family of solutions for two problems
  { name: 'family', keys: 'Enter R Enter snap Esc Down Down Enter snap Esc Esc' },
  // the method primer, stage by stage
  { name: 'primer', keys: 'Enter E Enter Down Down Down Enter snap Space snap Enter snap Esc Esc Esc' },
  // step lengths: N = 1, 2, 4, 8 and one more
  { name: 'step-lengths', keys: 'Enter D Enter Up Enter snap Enter snap Enter snap Space snap Esc Esc Esc' },
  // methods of orders 1..4 and 1..2
  { name: 'comparison', keys: 'Enter 1 Down Down Enter snap Enter snap Enter Enter snap Esc Esc 2 Enter snap Esc Esc' },
  // Esc while the comparison at N = 16384 computes stops it where it is
  // (that picture depends on the moment); a second Esc goes back to the list
  { name: 'esc-during-comparison', keys: 'Enter 1 Enter' + ' Enter'.repeat(14) + ' wait:3000 Esc Esc snap Esc Esc' },
  // two screen dumps (D), each offered for download
  { name: 'print', keys: 'Enter 1 Enter D snap Enter D snap Esc Esc K', dumps: 2 },
  // the quit question: no, then yes
  { name: 'quit', keys: 'Enter Esc snap n snap Esc t' },
  // monochrome, as /m and as video mode 7
  { name: 'mono', keys: 'snap Enter 1 Enter snap Esc Esc K', query: '?mono', args: ['/m'] },
  { name: 'video-mode-7', keys: 'snap Enter snap K', query: '?video_mode=7', env: { VELDANO_VIDEO_MODE: '7' } },
  // a 40-column start mode: refused with three beeps, the program ends
  { name: 'video-mode-1', keys: '', query: '?video_mode=1', env: { VELDANO_VIDEO_MODE: '1' } },
  // English from the address, and from the browser's language
  { name: 'english', keys: 'snap Enter snap Esc snap n Down F1 snap Esc Esc y', query: '?lang=en', args: ['--lang', 'en'] },
  { name: 'english-browser', keys: 'Enter snap Q', locale: 'en-GB', args: ['--lang', 'en'] },
  // the mouse: a menu row, a list row, the picture as Space, the graphic key
  // bar's Esc, the quit question's answers
  { name: 'clicks', keys: 'Enter click:30,12 click:30,12 snap click:30,6 click:30,6 snap click:40,10 snap ' +
                          'click:9,25 snap Esc Esc click:55,19 snap click:55,19' },
  // the beep switched off with Alt+G: the tones must agree
  { name: 'alt-g', keys: 'Enter AltG 1 Enter snap Esc Esc AltG K' },
];

// The run-time error window for every fault that VELDANO_FAULT raises, with
// the text of its code: in a teaching screen, and for one of them at the
// main menu.
const faults = [
  // VELDANO_FAULT   window text
  ['div',           'Dzielenie przez zero'],
  ['div-sse',       'Dzielenie przez zero'],
  ['intdiv',        'Dzielenie przez zero'],
  ['overflow',      'Nadmiar zmiennopozycyjny'],
  ['overflow-sse',  'Nadmiar zmiennopozycyjny'],
  ['invalid',       'Niewlasciwa wartosc argumentu funkcji'],
  ['invalid-sse',   'Niewlasciwa wartosc argumentu funkcji'],
  ['range',         'Blad fatalny!'],
  ['stack',         'Wyczerpano pojemnosc stosu programu'],
  ['heap',          'Brak pamieci'],
  ['new',           'Brak pamieci'],
];
for (const [fault, text] of faults)
  scenarios.push({ name: 'fault-' + fault, keys: 'Enter E Enter Enter snap x', query: '?fault=' + fault,
                   env: { VELDANO_FAULT: fault }, faultText: text });
scenarios.push({ name: 'fault-div-menu', keys: 'Enter snap x', query: '?fault=div@menu',
                 env: { VELDANO_FAULT: 'div@menu' }, faultText: 'Dzielenie przez zero' });

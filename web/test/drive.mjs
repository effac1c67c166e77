// The page in headless Chromium, played as a person would, from a fresh profile:
//   node --experimental-websocket web/test/drive.mjs --page DIR [--shot FILE] [--bench]
// Consent, cover, the forge (one strike, its item worn), a weapon drawn and worn at the camp, the
// first map, the joystick dragged for a few seconds while the status hook shows the battle
// running; then a reload, after which the purse and the worn items must read as before; then a
// blow on the anvil whose copy to IndexedDB never finishes, and a reload that must still have it.
// --bench prints the page's figures instead: load to first frame, frame times in the menus and
// in a battle of 500 enemies, the download size.
import { createServer } from 'node:http';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join, extname, resolve } from 'node:path';
import { launchChromium, Page, sleep } from './cdp.mjs';

const argv = process.argv.slice(2);
const opt = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : undefined; };
const pageDir = resolve(opt('--page') || 'build-web/app');
const shot = opt('--shot');
const failureShot = opt('--failure-shot') || 'web-failure.png';
const bench = argv.includes('--bench');
const log = (...a) => console.log('web:', ...a);

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(dir) {
  const server = createServer((req, res) => {
    const path = join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html');
    try {
      if (!path.startsWith(dir) || !statSync(path).isFile()) throw new Error('no file');
      res.writeHead(200, { 'Content-Type': types[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(readFileSync(path));
    } catch { res.writeHead(404); res.end(); }
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// The page point of a node's centre, from the hook's canvas fractions and the canvas's box.
async function pointOf(page, path, timeoutMs = 30000) {
  return page.waitFor(`(() => { const r = Module.kestrik.nodeRect(${JSON.stringify(path)});
      if (!r.shown || !r.pressable) return null; const b = Module.canvas.getBoundingClientRect();
      return { x: b.left + r.x * b.width, y: b.top + r.y * b.height, text: r.text }; })()`, `${path} to be shown and pressable`, timeoutMs);
}
async function tap(page, path) {
  const p = await pointOf(page, path);
  await page.mouse('mousePressed', p.x, p.y);
  await sleep(60);
  await page.mouse('mouseReleased', p.x, p.y);
  log('tapped', path);
  await sleep(250);
}
const status = (page) => page.eval('Module.kestrik.status()');
const screenIs = (page, name, ms = 30000) =>
  page.waitFor(`Module.kestrik && Module.kestrik.status().screens.includes(${JSON.stringify(name)})`, `the screen ${name}`, ms);
const save = (page) => page.eval(`(async () => { await Module.kestrik.saved();
    return JSON.parse(FS.readFile('/save/settings.json', { encoding: 'utf8' })); })()`);

// Holds the joystick from the lower middle of the screen for `seconds`: pushed to the right and
// held there, or circled.
async function joystick(page, seconds, { touch = false, circle = false } = {}) {
  const b = await page.eval('(() => { const b = Module.canvas.getBoundingClientRect(); return { x: b.left, y: b.top, w: b.width, h: b.height }; })()');
  const cx = b.x + b.w * 0.5, cy = b.y + b.h * 0.72, r = b.w * 0.12;
  const down = touch ? (x, y) => page.touch('touchStart', x, y) : (x, y) => page.mouse('mousePressed', x, y);
  const move = touch ? (x, y) => page.touch('touchMove', x, y) : (x, y) => page.mouse('mouseMoved', x, y);
  const up = touch ? (x, y) => page.touch('touchEnd', x, y) : (x, y) => page.mouse('mouseReleased', x, y);
  await down(cx, cy);
  const end = Date.now() + seconds * 1000;
  for (let a = 0; Date.now() < end; a += 0.15) {
    const angle = circle ? a : 0.05 * Math.sin(a);
    await move(cx + r * Math.cos(angle), cy + r * Math.sin(angle));
    await sleep(40);
  }
  await up(cx, cy);
}
const distance = (p, q) => (p && q ? Math.hypot(p[0] - q[0], p[1] - q[1]) : 0);

async function loadPage(page, url) {
  const t0 = Date.now();
  await page.send('Page.navigate', { url });
  await page.waitFor('window.kestrikFirstFrameMs', 'the first frame of the app', 120000, 200);
  return { wall: Date.now() - t0, inPage: await page.eval('window.kestrikFirstFrameMs') };
}

// From a fresh profile into the first battle, with a forged item and a weapon worn.
async function intoBattle(page) {
  await screenIs(page, 'ui_logo');
  await tap(page, 'ui/ui_logo/btn_agree');
  await tap(page, 'ui/ui_cover/btn_start');
  await page.waitFor(`Module.kestrik.nodeRect('ui/forge_main/btn_datie').shown`, 'the forge', 30000);
  // One blow on the anvil, and what it made worn.
  await tap(page, 'ui/forge_main/btn_datie');
  await pointOf(page, 'ui/ui_forge_get/btn_equip', 20000);
  await tap(page, 'ui/ui_forge_get/btn_equip');
  // A weapon from the camp: a draw with the purse's coins, then worn from the weapon screen.
  await tap(page, 'ui/forge_main/bar/btn_home');
  await tap(page, 'ui/ui_main/btn_main0');
  await tap(page, 'ui/ui_get/btn_ok');
  await tap(page, 'ui/ui_main/btn_main5');
  await tap(page, 'ui/ui_main/ui_weapon/list/content/home_weapon_card');
  await tap(page, 'ui/ui_main/ui_weapon/btn_equip');
  await tap(page, 'ui/ui_main/ui_weapon/btn_close');
  await tap(page, 'ui/ui_main/top/btn_back');
  await tap(page, 'ui/forge_main/bar/btn_battle');
  await tap(page, 'ui/ui_map/btn_map0');
  await page.waitFor('Module.kestrik.status().battle', 'the battle to start', 30000);
  await tap(page, 'ui/ui_teach/btn_close');
}

async function play(page, url) {
  const load = await loadPage(page, url);
  log(`first frame ${Math.round(load.inPage)} ms after the page started loading`);
  await intoBattle(page);
  const before = await status(page);
  await joystick(page, 3);
  const pushed = await status(page);
  await joystick(page, 3, { touch: true, circle: true });
  const after = await status(page);
  log('battle status before, after a push to the right (mouse), after circling (touch):',
      JSON.stringify(before), JSON.stringify(pushed), JSON.stringify(after));
  if (!after.battle) throw new Error(`the battle is not on after the drags: ${JSON.stringify(after)}`);
  if (!(after.game_time > before.game_time + 4)) throw new Error(`game time did not run: ${before.game_time} -> ${after.game_time}`);
  if (!(after.battle_clock < before.battle_clock)) throw new Error(`the battle clock did not run: ${before.battle_clock} -> ${after.battle_clock}`);
  if (!(pushed.hero && pushed.hero[0] > before.hero[0] + 1))
    throw new Error(`the mouse drag to the right did not move the hero right: ${JSON.stringify(before.hero)} -> ${JSON.stringify(pushed.hero)}`);
  if (!(distance(after.hero, pushed.hero) > 0.5))
    throw new Error(`the touch drag did not move the hero: ${JSON.stringify(pushed.hero)} -> ${JSON.stringify(after.hero)}`);
  if (!(after.hp > 0 && after.hp <= after.hp_max)) throw new Error(`the hero's health reads ${after.hp} of ${after.hp_max}`);
  if (shot) { writeFileSync(shot, await page.screenshot()); log('screenshot', shot); }
  return save(page);
}

async function reloadAndCheck(page, url, saved) {
  // What the run left: the purse and the hammers, the weapon and the forged item worn.
  const weapons = JSON.parse(saved.strings?.WeaponManager || '{}').weapon_list || [];
  const equips = JSON.parse(saved.strings?.EquipManager || '{}').equip_list || [];
  if (!weapons.some((w) => w.is_equip) || equips.length === 0 || saved.ints?.total_power === undefined)
    throw new Error(`the save before the reload lacks the worn weapon, the forged item or the hammers: ${JSON.stringify(saved)}`);
  // The reload comes up on a screen of twice the density, as a phone's is: the canvas must draw
  // with the screen's own pixels and taps must still land.
  const view = await page.eval('({ w: window.innerWidth, h: window.innerHeight })');
  await page.send('Emulation.setDeviceMetricsOverride', { width: view.w, height: view.h, deviceScaleFactor: 2, mobile: false });
  await loadPage(page, url);
  const backing = await page.eval(`(() => { const b = Module.canvas.getBoundingClientRect();
      return { w: Module.canvas.width, h: Module.canvas.height, cssW: b.width, cssH: b.height, ratio: window.devicePixelRatio }; })()`);
  if (backing.ratio !== 2 || Math.abs(backing.w - 2 * backing.cssW) > 2 || Math.abs(backing.h - 2 * backing.cssH) > 2)
    throw new Error(`at twice the density the canvas draws ${backing.w} x ${backing.h} pixels for ${backing.cssW} x ${backing.cssH} on the page (ratio ${backing.ratio})`);
  log(`twice the density: the canvas draws ${backing.w} x ${backing.h} for ${Math.round(backing.cssW)} x ${Math.round(backing.cssH)} on the page`);
  const reread = await save(page);
  for (const [table, key] of [['ints', 'total_money'], ['ints', 'total_power'], ['strings', 'WeaponManager'], ['strings', 'EquipManager']])
    if (JSON.stringify(reread[table]?.[key]) !== JSON.stringify(saved[table]?.[key]))
      throw new Error(`after the reload ${key} reads ${JSON.stringify(reread[table]?.[key])}, was ${JSON.stringify(saved[table]?.[key])}`);
  // And the game shows them: consent is remembered, the cover leads straight to the forge.
  await tap(page, 'ui/ui_cover/btn_start');
  await page.waitFor(`Module.kestrik.nodeRect('ui/forge_main/btn_datie').pressable`, 'the forge after the reload', 30000);
  const shown = await page.eval(`[Module.kestrik.nodeRect('ui/forge_main/top/money/text').text, Module.kestrik.nodeRect('ui/forge_main/top/power/text').text]`);
  if (shown[0] !== String(saved.ints.total_money ?? 0) || shown[1] !== String(saved.ints.total_power))
    throw new Error(`after the reload the forge shows coins ${shown[0]} and hammers ${shown[1]}, the save says ${saved.ints.total_money} and ${saved.ints.total_power}`);
  log(`after the reload: coins ${shown[0]}, hammers ${shown[1]}, ${weapons.length} weapon(s) with one worn, ${equips.length} forged item(s)`);
}

// A write the tab never finished copying to IndexedDB (the copy is made to fail, as when the tab
// is closed at once): one blow on the anvil, then a reload, and the hammers must still read as
// after the blow.
async function unfinishedCopyKept(page, url) {
  const fileInts = () => page.eval(`JSON.parse(FS.readFile('/save/settings.json', { encoding: 'utf8' })).ints`);
  const before = (await fileInts()).total_power;
  await page.eval(`(() => { const real = FS.syncfs;
      FS.syncfs = function (populate, done) { if (populate) return real.apply(FS, arguments); }; })()`);
  await tap(page, 'ui/forge_main/btn_datie');
  await page.waitFor(`JSON.parse(FS.readFile('/save/settings.json', { encoding: 'utf8' })).ints.total_power !== ${before}`,
                     'the blow to be written', 10000);
  const written = (await fileInts()).total_power;
  await loadPage(page, url);
  const reread = await save(page);
  if (reread.ints?.total_power !== written)
    throw new Error(`a write whose copy to IndexedDB never finished was lost: hammers ${reread.ints?.total_power} after the reload, ${written} written (${before} before)`);
  log(`a write with its IndexedDB copy unfinished: hammers ${before} -> ${written}, ${reread.ints.total_power} after the reload`);
}

const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const chrome = await launchChromium();
let page;
let failed = false;
const watchdog = setTimeout(() => { console.error('web: FAILED: the whole test took over 15 minutes'); process.exit(1); }, 15 * 60 * 1000);
try {
  page = await Page.open(chrome.browser);
  if (bench) {
    await runBench(page, url);
  } else {
    const saved = await play(page, url);
    await reloadAndCheck(page, url, saved);
    await unfinishedCopyKept(page, url);
    log('1 passed, 0 failed');
  }
} catch (e) {
  failed = true;
  console.error(`web: FAILED: ${e.message}`);
  if (page) {
    console.error('web: the page said:\n  ' + page.console.slice(-30).join('\n  '));
    try { writeFileSync(failureShot, await page.screenshot()); console.error(`web: its screen is in ${failureShot}`); } catch { /* no screen */ }
  }
} finally {
  clearTimeout(watchdog);
  await chrome.close();
  server.close();
}
process.exit(failed ? 1 : 0);

async function runBench(page, url) {
  const load = await loadPage(page, url);
  const size = ['index.html', 'kestrik.js', 'kestrik.wasm', 'kestrik.data']
    .map((f) => gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length).reduce((a, b) => a + b, 0);
  const window = async (ms) => { await page.eval('Module.kestrik.bench(true)'); await sleep(ms); return page.eval('Module.kestrik.bench(false)'); };
  await screenIs(page, 'ui_logo');
  const menus = await window(5000);
  await intoBattle(page);
  if (!(await page.eval('Module.kestrik.benchCrowd(500)'))) throw new Error('no battle to crowd');
  // The kills bring level-ups, whose choice holds the battle still: each is taken at once.
  const takeLevelUps = async (ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await page.eval(`Module.kestrik.nodeRect('ui/ui_levelup/choice_0').pressable`)) await tap(page, 'ui/ui_levelup/choice_0');
      await sleep(250);
    }
  };
  await takeLevelUps(2000);
  await page.eval('Module.kestrik.bench(true)');
  await takeLevelUps(8000);
  const battle = await page.eval('Module.kestrik.bench(false)');
  const st = await status(page);
  if (shot) writeFileSync(shot, await page.screenshot());
  const f = (x) => x.toFixed(1);
  console.log(`web bench: page ${(size / 1024).toFixed(0)} KiB gzip; first frame ${Math.round(load.inPage)} ms after load start`);
  console.log(`web bench: menus  ${menus.frames} frames, interval median ${f(menus.median_ms)} ms p95 ${f(menus.p95_ms)} ms; app work median ${f(menus.work_median_ms)} ms p95 ${f(menus.work_p95_ms)} ms`);
  console.log(`web bench: battle ${battle.frames} frames, ${st.enemies} enemies, interval median ${f(battle.median_ms)} ms p95 ${f(battle.p95_ms)} ms; app work median ${f(battle.work_median_ms)} ms p95 ${f(battle.work_p95_ms)} ms`);
}

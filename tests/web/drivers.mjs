// One way for the page's tests to drive each of three browser engines, Debian's own builds:
// chromium through playwright-core, Firefox (firefox-esr) through puppeteer-core over WebDriver
// BiDi, and WebKit, Safari's engine, through selenium-webdriver with WebKitWebDriver and WebKitGTK's
// MiniBrowser, which needs a display: a virtual one, Xvfb, started here. Every driver offers the
// same few things, so that one test body runs in all three:
//
//   goto(url), evaluate(fn, arg), press('Shift+Tab'), type(text), click(selector),
//   restart() where a browser may lose its page (WebKit's MiniBrowser),
//   upload(selector, paths), setViewport(width, height), screenshot(path), close(), and in chromium
//   alone, whose driver can, commit(text): text committed whole, as an input method commits it
//
// Keys are sent as the person's own (trusted) key events, never built by script; files given to a
// file input by `upload` are files on the disk, as a person picks them.
import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';

export const engines = ['chromium', 'firefox', 'webkit'];

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

// A deadline on a step that may hang without a word (WebKit's session without a display does).
async function within(seconds, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer in ${seconds} s`)), seconds * 1000);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// 'Control+Shift+V' as its modifiers and its key.
function chord(keys) {
  const parts = keys.split(/\+(?!$)/); // '+' alone, or last, is the key
  return { modifiers: parts.slice(0, -1), key: parts[parts.length - 1] };
}

// The language the browser asks for first (`locale`, such as 'pt-BR') is set as each engine sets it:
// chromium per context, Firefox by its preference, WebKitGTK from the environment of its process.
async function chromium({ width, height, locale }) {
  const { chromium: launcher } = await import('playwright-core');
  const browser = await launcher.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
  });
  const context = await browser.newContext({ viewport: { width, height }, locale });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: (keys) => page.keyboard.press(keys),
    type: (text) => page.keyboard.type(text),
    click: (selector) => page.click(selector),
    upload: (selector, paths) => page.setInputFiles(selector, paths),
    commit: (text) => page.keyboard.insertText(text),
    setViewport: (w, h) => page.setViewportSize({ width: w, height: h }),
    screenshot: (path) => page.screenshot({ path }),
    close: () => browser.close(),
  };
}

async function firefox({ width, height, locale }) {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': locale, 'intl.locale.requested': locale },
  });
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async press(keys) {
      const { modifiers, key } = chord(keys);
      for (const m of modifiers) {
        await page.keyboard.down(m);
      }
      await page.keyboard.press(key.length === 1 ? key.toLowerCase() : key);
      for (const m of modifiers.reverse()) {
        await page.keyboard.up(m);
      }
    },
    type: (text) => page.keyboard.type(text),
    click: (selector) => page.click(selector),
    upload: async (selector, paths) => (await page.$(selector)).uploadFile(...paths),
    setViewport: (w, h) => page.setViewport({ width: w, height: h }),
    screenshot: (path) => page.screenshot({ path }),
    close: () => browser.close(),
  };
}

async function webkit({ width, height, locale }) {
  const { Builder, Key } = await import('selenium-webdriver');
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const display = await within(
    20,
    'Xvfb',
    new Promise((resolve) => {
      xvfb.stdout.once('data', (d) => resolve(String(d).trim()));
    }),
  );
  const port = await freePort();
  const language = locale.replace('-', '_');
  const server = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: `:${display}`, LANGUAGE: language, LANG: `${language}.UTF-8` },
    stdio: 'ignore',
  });
  const stop = () => {
    server.kill();
    xvfb.kill();
  };
  const newSession = async () => {
    for (let tried = 0; ; tried++) {
      try {
        return await within(
          30,
          'a WebKit session',
          new Builder()
            .usingServer(`http://127.0.0.1:${port}`)
            .withCapabilities({
              browserName: 'MiniBrowser',
              'webkitgtk:browserOptions': {
                binary: process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                args: ['--automation'],
              },
            })
            .build(),
        );
      } catch (error) {
        if (tried >= 10 || !/ECONNREFUSED/.test(String(error))) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, 300));
      }
    }
  };
  let driver;
  try {
    driver = await newSession();
  } catch (error) {
    stop();
    throw error;
  }
  const keyOf = (name) =>
    ({
      Tab: Key.TAB,
      Enter: Key.ENTER,
      Backspace: Key.BACK_SPACE,
      Escape: Key.ESCAPE,
      Control: Key.CONTROL,
      Shift: Key.SHIFT,
      Alt: Key.ALT,
      ArrowLeft: Key.ARROW_LEFT,
      ArrowRight: Key.ARROW_RIGHT,
      ArrowUp: Key.ARROW_UP,
      ArrowDown: Key.ARROW_DOWN,
      Home: Key.HOME,
      End: Key.END,
      F1: Key.F1,
      F2: Key.F2,
      F3: Key.F3,
      F4: Key.F4,
      Space: ' ',
    })[name] ?? name.toLowerCase();
  const resize = async (w, h) => {
    // The window's size, less what the browser's own frame takes, is the page's.
    const frame = await driver.executeScript(
      'return [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight]',
    );
    await driver
      .manage()
      .window()
      .setRect({ x: 0, y: 0, width: w + frame[0], height: h + frame[1] });
  };
  let size = [width, height];
  await resize(width, height);
  return {
    // A browser whose page or session is lost started again, at the size it had.
    async restart() {
      await driver.quit().catch(() => {});
      driver = await newSession();
      await resize(...size);
    },
    goto: (url) => driver.get(url),
    evaluate: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg),
    async press(keys) {
      const { modifiers, key } = chord(keys);
      let actions = driver.actions();
      for (const m of modifiers) {
        actions = actions.keyDown(keyOf(m));
      }
      actions = actions.sendKeys(keyOf(key));
      for (const m of modifiers.reverse()) {
        actions = actions.keyUp(keyOf(m));
      }
      await actions.perform();
    },
    type: (text) => driver.actions().sendKeys(text).perform(),
    click: (selector) => driver.findElement({ css: selector }).click(),
    async upload(selector, paths) {
      // WebDriver adds the files to a multiple input's; a person choosing files replaces them.
      const input = await driver.findElement({ css: selector });
      await driver.executeScript('arguments[0].value = "";', input);
      await input.sendKeys(paths.join('\n'));
    },
    setViewport: async (w, h) => {
      size = [w, h];
      await resize(w, h);
    },
    screenshot: async (path) => writeFileSync(path, Buffer.from(await driver.takeScreenshot(), 'base64')),
    async close() {
      await driver.quit().catch(() => {});
      stop();
    },
  };
}

export async function openBrowser(engine, { width = 1280, height = 800, locale = 'en-US' } = {}) {
  const open = { chromium, firefox, webkit }[engine];
  if (!open) {
    throw new Error(`no driver for ${engine}: ${engines.join(', ')}`);
  }
  return open({ width, height, locale });
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds against WCAG 2.2's A and AA rules (target sizes included) on the page that
// browser `b` shows now: a line a violation, its rule and where.
export async function axeViolations(b) {
  await b.evaluate((source) => {
    if (!window.axe) {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.append(script);
    }
  }, axeSource);
  return b.evaluate(() =>
    window.axe
      .run(document, {
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
      })
      .then((r) => r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)),
  );
}

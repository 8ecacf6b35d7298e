// Drives `solvane --mcp` with the official MCP TypeScript SDK client, as an assistant would:
// initialize with version negotiation, tools/list validated by the SDK, ping, tool errors,
// concurrent and out-of-order replies matched by id, and the exit status once stdin closes.
// Usage: node sdk-client.mjs <solvane> <mcp_test_server>
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { check, runChecks } from './checks.mjs';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { ReadBuffer, serializeMessage } from '@modelcontextprotocol/sdk/shared/stdio.js';
import { InitializeResultSchema, LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

const [solvane, scriptedServer] = process.argv.slice(2);
assert.ok(solvane && scriptedServer, 'usage: sdk-client.mjs <solvane> <mcp_test_server>');

// A private home and XDG folders, so the server never sees this machine's accounts.
const root = mkdtempSync(join(tmpdir(), 'solvane-mcp-'));
const env = { PATH: process.env.PATH, LANG: 'C.UTF-8' };
for (const [name, sub] of [['HOME', 'home'], ['XDG_CONFIG_HOME', 'config'], ['XDG_DATA_HOME', 'data'],
                           ['XDG_CACHE_HOME', 'cache'], ['XDG_RUNTIME_DIR', 'runtime']]) {
  env[name] = join(root, sub);
  mkdirSync(env[name], { recursive: true, mode: 0o700 });
}

// The SDK's stdio transport kills the child on close and hides its exit status; this one is
// the same line protocol over a child of our own, so a test can end standard input and then
// wait for the exit.
class ChildTransport {
  constructor(command, args) {
    this.command = command;
    this.args = args;
    this.buffer = new ReadBuffer();
    this.stderr = '';
    this.protocolVersion = undefined;
    this.badLines = [];
  }
  async start() {
    this.child = spawn(this.command, this.args, { env, stdio: ['pipe', 'pipe', 'pipe'] });
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve({ code, signal })));
    this.child.on('error', (error) => this.onerror?.(error));
    this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.child.stdout.on('data', (chunk) => {
      this.buffer.append(chunk);
      for (;;) {
        let message;
        try {
          message = this.buffer.readMessage();
        } catch (error) {
          this.badLines.push(String(error)); // anything on stdout that is not a JSON-RPC line
          continue;
        }
        if (message === null) break;
        this.onmessage?.(message);
      }
    });
  }
  async send(message) {
    this.child.stdin.write(serializeMessage(message));
  }
  setProtocolVersion(version) {
    this.protocolVersion = version;
  }
  endInput() {
    this.child.stdin.end();
  }
  async close() {
    this.endInput();
  }
}

async function connect(command, args = ['--mcp']) {
  const transport = new ChildTransport(command, args);
  const client = new Client({ name: 'solvane-tests', version: '1.0.0' });
  await client.connect(transport);
  return { client, transport };
}

function text(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

async function ended(transport) {
  const { code, signal } = await transport.exited;
  assert.equal(signal, null, `ended by signal ${signal}; stderr: ${transport.stderr}`);
  assert.equal(code, 0, `exit status ${code}; stderr: ${transport.stderr}`);
  assert.deepEqual(transport.badLines, [], 'stdout carries protocol lines only');
}


check('initialize negotiates the newest version and names the server', async () => {
  const { client, transport } = await connect(solvane);
  assert.equal(transport.protocolVersion, LATEST_PROTOCOL_VERSION);
  assert.equal(client.getServerVersion().name, 'solvane');
  assert.equal(client.getServerVersion().title, 'Solvane');
  assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
  assert.match(client.getInstructions(), /on this computer/);

  // Both ways: an older version the server knows is kept, one it does not know gets the newest.
  const ask = (protocolVersion) => client.request(
    { method: 'initialize', params: { protocolVersion, capabilities: {}, clientInfo: { name: 't', version: '1' } } },
    InitializeResultSchema);
  assert.equal((await ask('2024-11-05')).protocolVersion, '2024-11-05');
  assert.equal((await ask('2025-06-18')).protocolVersion, '2025-06-18');
  assert.equal((await ask('2024-10-07')).protocolVersion, '2025-11-25');
  await client.close();
  await ended(transport);
});

check('tools/list, ping and tool errors', async () => {
  const { client, transport } = await connect(solvane);
  const { tools } = await client.listTools(); // the SDK validates every entry
  assert.deepEqual(tools.map((t) => t.name), ['list_inboxes', 'list_messages', 'search_messages', 'read_message',
    'get_sign_in_code', 'mark_read', 'star_message', 'archive_message']);
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, 'object');
    assert.equal(typeof tool.annotations.readOnlyHint, 'boolean');
  }
  assert.deepEqual(await client.ping(), {});

  // A private home holds no accounts: every call, an unknown name included, says so.
  for (const name of ['list_inboxes', 'send_everything']) {
    const none = await client.callTool({ name, arguments: {} });
    assert.equal(none.isError, true);
    assert.equal(text(none), 'No inboxes yet. Add one in the Solvane app first.');
  }
  await client.close();
  await ended(transport);

  // With accounts, a name outside the catalogue is a tool error of its own.
  const scripted = await connect(scriptedServer);
  const unknown = await scripted.client.callTool({ name: 'send_everything', arguments: {} });
  assert.equal(unknown.isError, true);
  assert.equal(text(unknown), 'Unknown tool send_everything.');
  await scripted.client.close();
  await ended(scripted.transport);
});

check('many requests at once are each answered under their own id', async () => {
  // The scripted tools claim accounts, so each unknown name gets an answer of its own.
  const { client, transport } = await connect(scriptedServer);
  const asked = [];
  for (let i = 0; i < 20; i++) {
    asked.push(client.ping().then((r) => ['ping', r]));
    asked.push(client.listTools().then((r) => ['list', r.tools.length]));
    asked.push(client.callTool({ name: `tool_${i}` }).then((r) => ['call', text(r)]));
  }
  const answers = await Promise.all(asked);
  answers.forEach(([kind, value], n) => {
    if (kind === 'ping') assert.deepEqual(value, {});
    if (kind === 'list') assert.equal(value, 8);
    if (kind === 'call') assert.equal(value, `Unknown tool tool_${Math.floor(n / 3)}.`);
  });
  await client.close();
  await ended(transport);
});

check('a slow call is answered after a later one', async () => {
  const { client, transport } = await connect(scriptedServer);
  const order = [];
  const held = client.callTool({ name: 'read_message', arguments: { id: 'hold' } }).then((r) => { order.push('held'); return r; });
  const release = client.callTool({ name: 'mark_read', arguments: { id: 'release' } }).then((r) => { order.push('release'); return r; });
  const [heldResult, releaseResult] = await Promise.all([held, release]);
  assert.deepEqual(order, ['release', 'held']);
  assert.deepEqual(JSON.parse(text(heldResult)), { tool: 'read_message', held: true });
  assert.deepEqual(JSON.parse(text(releaseResult)), { tool: 'mark_read' });
  await client.close();
  await ended(transport);
});

check('stray output and Qt warnings go to stderr, never into the protocol', async () => {
  const { client, transport } = await connect(scriptedServer);
  const result = await client.callTool({ name: 'list_inboxes', arguments: {} });
  assert.deepEqual(JSON.parse(text(result)), { tool: 'list_inboxes' });
  assert.deepEqual(await client.ping(), {});
  await client.close();
  await ended(transport); // fails on any stdout line that is not JSON-RPC
  assert.match(transport.stderr, /stray output/);
  assert.match(transport.stderr, /a stray warning/);
});

check('closing stdin with a call in flight answers it, then exits with status 0', async () => {
  const { client, transport } = await connect(scriptedServer);
  const inFlight = client.callTool({ name: 'read_message', arguments: { id: 'until-end-of-input' } });
  await client.ping(); // the call's line has been handled before the end of input
  transport.endInput();
  const result = await inFlight;
  assert.equal(result.isError, false);
  assert.deepEqual(JSON.parse(text(result)), { tool: 'read_message', answeredAfterEndOfInput: true });
  await ended(transport);
});

check('closing stdin at once exits with status 0', async () => {
  const child = spawnSync(solvane, ['--mcp'], { env, input: '', timeout: 20000 });
  assert.equal(child.status, 0, String(child.stderr));
  assert.equal(child.stdout.length, 0);
});

check('without --mcp the program starts the windowed application', async () => {
  // Drawn off screen, alone on no session bus, and ended by the program itself at its first frame.
  const windowed = { ...env, QT_QPA_PLATFORM: 'offscreen', SOLVANE_EXIT_AFTER_FIRST_FRAME: '1',
                     QTWEBENGINE_DISABLE_SANDBOX: '1' };
  delete windowed.DBUS_SESSION_BUS_ADDRESS;
  for (const args of [[], ['--MCP'], ['--mcp=1'], ['-mcp']]) {
    const child = spawnSync(solvane, args, { env: windowed, input: '', timeout: 60000 });
    assert.equal(child.status, 0, `arguments ${args}: ${child.stderr}`);
    assert.match(String(child.stdout), /first frame/);
  }
});

await runChecks(() => rmSync(root, { recursive: true, force: true }));

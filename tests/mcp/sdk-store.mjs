// The server mode end to end, as an assistant meets it: the official MCP SDK client spawns
// `solvane --mcp` with a private home over two accounts on the test Dovecot (passwords in the
// test keyring), and checks every tool's result against the seeded mail and every change on
// the server itself with doveadm.
// Usage: node sdk-store.mjs <solvane> <mcp_seed>      (env SOLVANE_PEERS)
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { check, runChecks } from './checks.mjs';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { ReadBuffer, serializeMessage } from '@modelcontextprotocol/sdk/shared/stdio.js';

const [solvane, seed] = process.argv.slice(2);
const peers = process.env.SOLVANE_PEERS;
assert.ok(solvane && seed && peers, 'usage: SOLVANE_PEERS=… sdk-store.mjs <solvane> <mcp_seed>');

const readEnv = (file) => Object.fromEntries(readFileSync(file, 'utf8').split('\n')
  .filter((l) => l.includes('=')).map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
const dovecot = readEnv(join(peers, 'dovecot', 'peer.env'));
const keyring = readEnv(join(peers, 'keyring', 'unlocked', 'env'));

// A private home and XDG folders; the SDK forwards only a few variables, so the keyring's bus
// and the test CA are passed on by hand.
const root = mkdtempSync(join(tmpdir(), 'solvane-mcp-store-'));
const env = { PATH: process.env.PATH, LANG: 'C.UTF-8',
              DBUS_SESSION_BUS_ADDRESS: keyring.DBUS_SESSION_BUS_ADDRESS,
              SOLVANE_EXTRA_CA_CERTS: join(peers, 'ca', 'ca.pem') };
for (const [name, sub] of [['HOME', 'home'], ['XDG_CONFIG_HOME', 'config'], ['XDG_DATA_HOME', 'data'],
                           ['XDG_CACHE_HOME', 'cache'], ['XDG_RUNTIME_DIR', 'runtime']]) {
  env[name] = join(root, sub);
  mkdirSync(env[name], { recursive: true, mode: 0o700 });
}

// A Dovecot user no other test of this run has: claims are files made exclusively.
function claimUser() {
  for (let i = 1; i <= Number(dovecot.USERS_COUNT); i++) {
    const name = `u${String(i).padStart(2, '0')}`;
    try {
      closeSync(openSync(join(peers, 'dovecot', 'claims', name), 'wx'));
      return { name, password: `pw-${name}` };
    } catch { /* taken */ }
  }
  throw new Error('no free Dovecot user');
}
const doveadm = (...args) => execFileSync('doveadm', ['-c', dovecot.CONFIG, ...args], { encoding: 'utf8' });
const save = (user, mailbox, message) =>
  execFileSync('doveadm', ['-c', dovecot.CONFIG, 'save', '-u', user, '-m', mailbox], { input: message.replace(/\n/g, '\r\n') });
const flagsOf = (user, uid) => doveadm('fetch', '-u', user, 'flags', 'mailbox', 'INBOX', 'uid', String(uid));
const uidsIn = (user, mailbox, ...query) =>
  doveadm('search', '-u', user, 'mailbox', mailbox, ...query).split('\n').filter(Boolean).map((l) => l.split(' ')[1]);

function message({ from, to, subject, date, body, extra = '' }) {
  return `From: ${from}\nTo: ${to}\nSubject: ${subject}\nDate: ${date}\nMessage-ID: <${Math.random().toString(36).slice(2)}@test>\n${extra}MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n\n${body}\n`;
}
const rfcDate = (msAgo) => new Date(Date.now() - msAgo).toUTCString().replace('GMT', '+0000');

const alice = claimUser();
const bob = claimUser();
save(alice.name, 'INBOX', message({ from: 'Boss <boss@work.test>', to: `${alice.name}@test`, subject: 'Quarterly plan',
  date: rfcDate(3600e3), body: 'Please read the plan before Monday.' }));
save(alice.name, 'INBOX', message({ from: 'Bank <no-reply@bank.test>', to: `${alice.name}@test`,
  subject: 'Your verification code is 482913', date: rfcDate(10e3), body: 'Use 482913 to sign in.' }));
save(alice.name, 'INBOX', message({ from: 'Shop <news@shop.test>', to: `${alice.name}@test`, subject: 'Big sale',
  date: rfcDate(7200e3), body: 'Everything must go.',
  extra: 'List-Unsubscribe: <https://shop.test/u>\nList-Id: <news.shop.test>\nPrecedence: bulk\n' }));
save(alice.name, 'Archive', message({ from: 'Old Friend <friend@old.test>', to: `${alice.name}@test`,
  subject: 'Pelican sighting from years ago', date: 'Mon, 01 Jan 2018 10:00:00 +0000', body: 'Remember the pelicans?' }));
save(bob.name, 'INBOX', message({ from: 'Carol <carol@x.test>', to: `${bob.name}@test`, subject: 'Lunch?',
  date: rfcDate(600e3), body: 'Lunch on Friday?' }));

const seedRun = (...args) => execFileSync(seed, args, { env, encoding: 'utf8' }).trim();
seedRun('account', `${alice.name}@test`, alice.name, alice.password, dovecot.IMAPS_PORT);
seedRun('account', `${bob.name}@test`, bob.name, bob.password, dovecot.IMAPS_PORT);

// The SDK's stdio transport hides the exit status; this one is the same line protocol over a
// child of our own.
class ChildTransport {
  constructor(command, args) { Object.assign(this, { command, args, buffer: new ReadBuffer(), stderr: '', badLines: [] }); }
  async start() {
    this.child = spawn(this.command, this.args, { env: this.env ?? env, stdio: ['pipe', 'pipe', 'pipe'] });
    this.exited = new Promise((resolve) => this.child.on('exit', (code, signal) => resolve({ code, signal })));
    this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.child.stdout.on('data', (chunk) => {
      this.buffer.append(chunk);
      for (;;) {
        let m;
        try { m = this.buffer.readMessage(); } catch (e) { this.badLines.push(String(e)); continue; }
        if (m === null) break;
        this.onmessage?.(m);
      }
    });
  }
  async send(message) { this.child.stdin.write(serializeMessage(message)); }
  setProtocolVersion() {}
  endInput() { this.child.stdin.end(); }
  async close() { this.endInput(); }
}

async function connect() {
  const transport = new ChildTransport(solvane, ['--mcp']);
  const client = new Client({ name: 'solvane-store-tests', version: '1.0.0' });
  await client.connect(transport);
  return { client, transport };
}
async function ended(transport) {
  const { code, signal } = await transport.exited;
  assert.equal(signal, null, `signal ${signal}; stderr: ${transport.stderr}`);
  assert.equal(code, 0, `exit status ${code}; stderr: ${transport.stderr}`);
  assert.deepEqual(transport.badLines, []);
}
const text = (r) => { assert.equal(r.content.length, 1); assert.equal(r.content[0].type, 'text'); return r.content[0].text; };
const ok = async (client, name, args = {}) => {
  const r = await client.callTool({ name, arguments: args });
  assert.equal(r.isError, false, `${name}: ${text(r)}`);
  return JSON.parse(text(r));
};
const failure = async (client, name, args = {}) => {
  const r = await client.callTool({ name, arguments: args });
  assert.equal(r.isError, true, `${name} should fail`);
  return text(r);
};
const uidOf = (id) => Number(id.split('|')[3]);
const refusal = 'Solvane only lets Claude read mail. To let it archive, star and mark mail, turn on "Let Claude archive, star and mark mail" in Solvane\'s Settings.';


check('reading tools over the real server', async () => {
  const { client, transport } = await connect();
  const inboxes = await ok(client, 'list_inboxes');
  assert.deepEqual(inboxes.map((i) => i.address), [`${alice.name}@test`, `${bob.name}@test`]);
  for (const inbox of inboxes) {
    assert.deepEqual(Object.keys(inbox).sort(), ['address', 'inbox', 'service', 'unread', 'unread_important']);
    assert.equal(inbox.service, 'Other');
  }
  assert.equal(inboxes[0].unread, 3);

  const listed = await ok(client, 'list_messages', { inbox: ` ${alice.name.toUpperCase()}@TEST ` });
  assert.equal(listed.total, 3);
  // doveadm save stamps every message with the time of saving (the date the list sorts by),
  // so the seeded order is not the listed one: newest first is what holds.
  assert.deepEqual(listed.messages.map((m) => m.subject).sort(), ['Big sale', 'Quarterly plan', 'Your verification code is 482913']);
  const dates = listed.messages.map((m) => m.date);
  assert.deepEqual(dates, [...dates].sort().reverse());
  const bySubject = (subject) => listed.messages.find((m) => m.subject === subject);
  const plan = bySubject('Quarterly plan');
  assert.equal(plan.from, 'Boss');
  assert.equal(plan.mailbox, 'inbox');
  assert.equal(plan.unread, true);
  assert.match(plan.date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  assert.ok(['important', 'updates', 'promotions', 'social'].includes(plan.pile));
  assert.equal((await ok(client, 'list_messages', { limit: 0 })).messages.length, 1);
  assert.equal((await ok(client, 'list_messages', { mailbox: 'sent' })).total, 0);
  assert.equal(await failure(client, 'list_messages', { inbox: 'Nowhere' }), 'No inbox called nowhere. list_inboxes shows them.');

  const read = await ok(client, 'read_message', { id: plan.id });
  assert.equal(read.text.trim(), 'Please read the plan before Monday.');
  assert.deepEqual(read.attachments, []);
  assert.deepEqual(read.cc, []);
  const sale = await ok(client, 'read_message', { id: bySubject('Big sale').id });
  assert.equal(sale.unsubscribe, '<https://shop.test/u>');

  const code = await ok(client, 'get_sign_in_code');
  assert.equal(code.code, '482913');
  assert.equal(code.from, 'Bank');
  assert.equal(code.id, bySubject('Your verification code is 482913').id);
  const recent = await ok(client, 'get_sign_in_code', { within_minutes: 0 });
  assert.equal(recent.code, '482913', 'a code of seconds ago is inside the one minute that 0 stands for');

  // Search reaches the archive, which no list holds; the hit can be read by its id.
  const found = await ok(client, 'search_messages', { query: 'pelican' });
  assert.equal(found.messages.length, 1);
  assert.equal(found.messages[0].mailbox, 'archive');
  assert.ok(!('pile' in found.messages[0]));
  assert.equal((await ok(client, 'read_message', { id: found.messages[0].id })).text.trim(), 'Remember the pelicans?');
  assert.equal(await failure(client, 'search_messages', { query: '  ' }), 'Give a query.');
  assert.equal(await failure(client, 'archive_message', { id: found.messages[0].id }), refusal);
  await client.close();
  await ended(transport);
});

check('the permission gate follows the setting written by another process', async () => {
  seedRun('permission', 'off');
  const { client, transport } = await connect();
  const { messages } = await ok(client, 'list_messages', { inbox: `${bob.name}@test` });
  const lunch = messages[0];
  assert.equal(await failure(client, 'mark_read', { id: lunch.id }), refusal);
  assert.equal(await failure(client, 'star_message', { id: 'no such id' }), refusal);
  assert.doesNotMatch(flagsOf(bob.name, uidOf(lunch.id)), /\\Seen/);

  seedRun('permission', 'on');
  assert.deepEqual(await ok(client, 'mark_read', { id: lunch.id }), { ok: true, id: lunch.id, read: true });
  assert.deepEqual(await ok(client, 'star_message', { id: lunch.id }), { ok: true, id: lunch.id, starred: true });
  // The lists the server answered before the changes must not be answered again.
  const [after] = (await ok(client, 'list_messages', { inbox: `${bob.name}@test` })).messages;
  assert.equal(after.unread, false);
  assert.equal(after.starred, true);
  assert.deepEqual((await ok(client, 'list_messages', { mailbox: 'starred' })).messages.map((m) => m.id), [lunch.id]);
  seedRun('permission', 'off');
  assert.equal(await failure(client, 'mark_read', { id: lunch.id, read: false }), refusal);
  await client.close();
  await ended(transport);
  // The process ended only after its changes reached the server.
  assert.match(flagsOf(bob.name, uidOf(lunch.id)), /\\Seen/);
  assert.match(flagsOf(bob.name, uidOf(lunch.id)), /\\Flagged/);
});

check('archive_message followed at once by the end of input still archives', async () => {
  seedRun('permission', 'on');
  const listing = await connect();
  const { messages } = await ok(listing.client, 'list_messages', { inbox: `${alice.name}@test` });
  const plan = messages.find((m) => m.subject === 'Quarterly plan');
  await listing.client.close();
  await ended(listing.transport);

  // A fresh process knows the message from the saved lists alone and has no connection yet:
  // the move still has to sign in when input ends, which a process that does not wait for
  // its own changes would cut off.
  const { client, transport } = await connect();
  const archived = client.callTool({ name: 'archive_message', arguments: { id: plan.id } });
  transport.endInput();
  const result = await archived;
  assert.deepEqual(JSON.parse(text(result)), { ok: true, id: plan.id, archived: true });
  await ended(transport);
  assert.deepEqual(uidsIn(alice.name, 'INBOX', 'subject', 'Quarterly plan'), []);
  assert.equal(uidsIn(alice.name, 'Archive', 'subject', 'Quarterly plan').length, 1);
  seedRun('permission', 'off');
});

check('a changed search hit is not answered "ok" while nothing happens', async () => {
  seedRun('permission', 'on');
  const { client, transport } = await connect();
  const [hit] = (await ok(client, 'search_messages', { query: 'pelican' })).messages;
  const archiveUid = Number(uidsIn(alice.name, 'Archive', 'subject', 'Pelican')[0]);
  await ok(client, 'star_message', { id: hit.id, starred: true });
  await ok(client, 'star_message', { id: hit.id, starred: false });
  await client.close();
  await ended(transport);
  const flags = doveadm('fetch', '-u', alice.name, 'flags', 'mailbox', 'Archive', 'uid', String(archiveUid));
  assert.doesNotMatch(flags, /\\Flagged/, 'the unstar after the star reached the server');
  seedRun('permission', 'off');
});

check('Sent and Spam asked for at once are both fetched, neither answered empty', async () => {
  // A process and cache of its own, so the account's first syncs are the ones that overlap:
  // both calls wait for the one inbox refresh, then each syncs its own folder at once.
  const own = { ...env };
  for (const [name, sub] of [['HOME', 'home2'], ['XDG_CONFIG_HOME', 'config2'], ['XDG_DATA_HOME', 'data2']]) {
    own[name] = join(root, sub);
    mkdirSync(own[name], { recursive: true, mode: 0o700 });
  }
  const dave = claimUser();
  for (let i = 0; i < 30; i++)
    save(dave.name, 'INBOX', message({ from: 'Erin <erin@x.test>', to: `${dave.name}@test`, subject: `Note ${i}`,
      date: rfcDate((i + 1) * 60e3), body: `Body ${i}` }));
  save(dave.name, 'Sent', message({ from: `${dave.name}@test`, to: 'erin@x.test', subject: 'Sent reply',
    date: rfcDate(30e3), body: 'Thanks.' }));
  save(dave.name, 'Junk', message({ from: 'Prize <win@x.test>', to: `${dave.name}@test`, subject: 'You won',
    date: rfcDate(40e3), body: 'Claim now.' }));
  execFileSync(seed, ['account', `${dave.name}@test`, dave.name, dave.password, dovecot.IMAPS_PORT], { env: own });
  const transport = new ChildTransport(solvane, ['--mcp']);
  transport.env = own;
  const client = new Client({ name: 'solvane-store-tests', version: '1.0.0' });
  await client.connect(transport);
  // Both requests leave before either answer.
  const [sent, spam] = await Promise.all([ok(client, 'list_messages', { mailbox: 'sent' }),
                                          ok(client, 'list_messages', { mailbox: 'spam' })]);
  assert.deepEqual(sent.messages.map((m) => m.subject), ['Sent reply']);
  assert.deepEqual(spam.messages.map((m) => m.subject), ['You won']);
  assert.equal(sent.total, 1);
  assert.equal(spam.total, 1);
  await client.close();
  await ended(transport);
});

await runChecks(() => rmSync(root, { recursive: true, force: true }));

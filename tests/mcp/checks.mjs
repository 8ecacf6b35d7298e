// The little runner both SDK scripts use: named checks run one after another, each reported
// PASS or FAIL with its stack, and the process exits non-zero when any failed.
const checks = [];

export const check = (name, body) => checks.push({ name, body });

export async function runChecks(cleanup) {
  let failed = 0;
  for (const { name, body } of checks) {
    try {
      await body();
      console.log(`PASS ${name}`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}\n${error.stack}`);
    }
  }
  cleanup();
  process.exit(failed ? 1 : 0);
}

"""Evidence records as people make, prove and renew them, and what BouncyCastle says of each."""

import base64
import hashlib
import os
import pathlib
import resource
import shutil
import subprocess
import unittest
import unittest.mock

import bouncycastle
import program
from end_to_end import WithFolder
from program import GOOD, REFUSED, UNREACHABLE, USAGE

HERE = pathlib.Path(__file__).resolve().parent


class WithRecords(WithFolder):
    def run_good(self, *words, cwd=None):
        result = self.workspace.run(*words, cwd=cwd)
        self.expect(result, GOOD)
        return result.stdout.decode()

    def record(self, name):
        """A file, and the record of it that was made of its stamp."""
        data = self.file(name)
        self.run_good("stamp", data, *self.trust)
        self.run_good("renew", "--convert-only", f"{data}.tsr", *self.roots)
        return data, self.folder / f"{name}.ers"

    def sums(self, name, files, hash_name="sha256"):
        """A list made by coreutils, of files of the folder."""
        command = subprocess.run([f"{hash_name}sum", *files], cwd=self.folder, capture_output=True, check=True)
        return self.file(name, command.stdout)

    def stamped_sums(self, name, files):
        self.sums(name, files)
        self.run_good("stamp", "--manifest", name, *self.trust, cwd=self.folder)


class Together(WithRecords):
    def case(self):
        self.files = {"in/a.txt": b"a", "in/b/c.txt": b"c", "in/empty": b"", "in/equal": b"a", "in/odd\nname": b"odd",
                      "in/\xff": b"bytes"}
        for name, content in self.files.items():
            self.file(os.fsdecode(name.encode("latin-1")), content)
        self.run_good("stamp", "--together", "in", "--out", "case", *self.trust, cwd=self.folder)
        return self.folder / "case.sha256"

    def test_a_folder_is_stamped_as_a_list_that_sha256sum_checks(self):
        sums = self.case()
        check = subprocess.run(["sha256sum", "-c", "--quiet", "--strict", sums], cwd=self.folder, capture_output=True)
        self.assertEqual(check.returncode, 0, check)
        self.assertEqual(len(sums.read_bytes().splitlines()), len(self.files))
        told = self.run_good("verify", "case.sha256.ers", "--files", *self.roots, cwd=self.folder)
        self.assertIn("(6 lines) existed by", told)
        self.assertIn("6 files matched", told)
        self.assertIn("; renew before 2029-01-01\n", told)  # RSA with 2048 bits, not the certificate

    def test_each_file_is_proved_alone_and_offline(self):
        self.case()
        names = [os.fsdecode(name.encode("latin-1")) for name in self.files]
        told = self.run_good("prove", *names, "--manifest", "case.sha256", cwd=self.folder)
        self.assertEqual(told.count("a line of case.sha256, stamped (not verified) 20"), len(names))
        for name in names:
            alone = self.file("alone/file", (self.folder / name).read_bytes())
            record = shutil.copy(self.folder / (name + ".ers"), self.folder / "alone/file.ers")
            self.run_good("verify", record, *self.roots)
            self.assertLess(os.path.getsize(record), 4500)
            alone.write_bytes(b"changed")
            self.expect(self.workspace.run("verify", record, *self.roots), REFUSED, "isn't what the record is of")
        self.file("in/other", b"other")
        code, told = self.workspace.run_json("prove", self.folder / "in/other", self.folder / "in/a.txt", "--force",
                                             "--manifest", self.folder / "case.sha256")
        self.assertEqual((code, told["files"][0]["error"]["word"]), (REFUSED, "not_in_manifest"))
        self.assertEqual(told["summary"], {"proved": 1, "failed": 1, "left": 0, "interrupted": False})
        self.assertFalse((self.folder / "in/other.ers").exists())

    def test_an_interruption_ends_what_waits_at_a_pipe(self):
        self.file("a", b"a")
        self.stamped_sums("sums", ["a"])
        os.mkfifo(self.folder / "pipe")
        for words in (("prove", "pipe", "a", "--manifest", "sums"), ("prove", "a", "--manifest", "pipe", "--record", "sums.ers"),
                      ("prove", "a", "--manifest", "sums", "--record", "pipe"), ("renew", "pipe", *self.trust),
                      ("renew", "sums.ers", "--data", "pipe", *self.trust)):
            with self.subTest(words):
                result = self.workspace.interrupted(*words, "--json", cwd=self.folder)
                self.expect(result, UNREACHABLE, "cancelled")
                program.check_json(result.stdout)
                told = program.json.loads(result.stdout)
                if "summary" in told:  # of the first: the file that it was at has failed, the next isn't begun
                    self.assertEqual(told["summary"], {"proved": 0, "failed": 1, "left": 1, "interrupted": True})

    def test_files_that_differ_are_told_by_name(self):
        self.case()
        (self.folder / "in/a.txt").write_bytes(b"changed")
        (self.folder / "in/empty").unlink()
        status, found = self.workspace.run_json("verify", "case.sha256.ers", "--files", *self.roots, cwd=self.folder)
        self.assertEqual(status, REFUSED)
        self.assertEqual(found["files"], {"matched": 4, "changed": 1, "missing": 1, "changedNames": ["in/a.txt"],
                                          "missingNames": ["in/empty"]})
        self.assertEqual((found["verdict"], found["strength"], found["lines"]), ("good", "fresh", 6))

    def test_a_list_names_whatever_it_likes(self):
        """Files elsewhere are looked at as sha256sum does; what never ends or waits for somebody is not."""
        self.file("secret", b"secret")
        inside = self.file("in/plain", b"secret").parent
        (inside / "-").write_bytes(b"secret")
        os.mkfifo(inside / "pipe")
        names = ["../secret", str(self.folder / "secret"), "plain", "-", "./../in/plain", "pipe", "/dev/zero",
                 "/proc/self/maps", "/dev/stdin", "/dev/tty", ".", "none", "x/../plain", "\x1b[31mred", "n" * 5000]
        self.file("in/sums", b"".join(hashlib.sha256(b"secret").hexdigest().encode() + b"  " + name.encode() + b"\n"
                                      for name in names))
        self.run_good("stamp", "--manifest", "sums", *self.trust, cwd=inside)
        silent, other_end = os.pipe()
        self.addCleanup(os.close, silent)
        self.addCleanup(os.close, other_end)
        for form in ((), ("--json",)):
            result = self.workspace.run("verify", "sums.ers", "--files", *self.roots, *form, cwd=inside, stdin=silent)
            self.assertEqual(result.returncode, REFUSED)
            self.assertNotIn(b"\x1b[31m", result.stdout + result.stderr)
        found = program.json.loads(result.stdout)["files"]
        self.assertEqual((found["matched"], found["changed"]), (5, 0))
        self.assertEqual(found["missingNames"], names[5:])

    def test_a_list_that_was_changed_says_how_many_lines_it_has(self):
        sums = self.case()
        sums.write_bytes(sums.read_bytes() + hashlib.sha256(b"x").hexdigest().encode() + b"  x\n")
        self.expect(self.workspace.run("verify", str(sums) + ".ers", *self.roots), REFUSED, "(7 lines now)")
        self.expect(self.workspace.run("prove", self.folder / "in/a.txt", "--manifest", sums), REFUSED, "with 7 lines")

    def test_lists_of_many_machines_share_a_stamp(self):
        for i in range(12):
            self.file(str(i), b"%d" % i)
        lists = [self.sums(f"part-{k}.sha256", [str(i) for i in range(k, 12, 3)]) for k in range(3)]
        before = [path.read_bytes() for path in lists]
        code, told = self.workspace.run_json("stamp", "--manifest", *lists, *self.trust)
        self.assertEqual((code, len({one["token"]["serialNumber"] for one in told["files"]})), (GOOD, 1))
        self.assertEqual([path.read_bytes() for path in lists], before)
        self.run_good("verify", *[f"{path}.ers" for path in lists], *self.roots)
        self.run_good("prove", "7", "--manifest", "part-1.sha256", cwd=self.folder)
        self.run_good("verify", self.folder / "7.ers", *self.roots)

    def test_what_cannot_be_stamped_together_is_refused_before_anybody_is_asked(self):
        data = self.file("a")
        sums, wide = self.sums("a.sha256", ["a"]), self.sums("a.sha512", ["a"], "sha512")
        weak, bad = self.sums("a.md5", ["a"], "md5"), self.file("bad.sha256", sums.read_bytes() + b"hello\n")
        nobody = ("--url", "http://127.0.0.1:1/", *self.roots)
        out = ("--out", self.folder / "case")
        for words, status, part in (
                (("--manifest", sums, wide), USAGE, "one stamp is over one hash"),
                (("--manifest", weak), REFUSED, "MD5"),
                (("--manifest", bad), REFUSED, "line 2"),
                (("--manifest", self.file("none", b"")), REFUSED, "no line"),
                (("--manifest", sums, *out), USAGE, "beside each list"),
                (("--manifest", sums, "--hash", "sha512"), USAGE, "--hash"),
                (("--manifest",), USAGE, "wants lists"),
                (("--together", data), USAGE, "--out"),
                (("--together", *out), USAGE, "wants files"),
                (("--together", "-", *out), USAGE, "standard input"),
                (("--manifest", sums, self.folder / "../" / self.folder.name / "a.sha256"), USAGE, "two records"),
                (("--together", data, "--out", "-"), USAGE, "doesn't name"),
                (("--together", data, "/dev/null", *out), UNREACHABLE, "a pipe or a device"),
                (("--together", data, "--out", f"{self.folder}/"), USAGE, "doesn't name"),
                (("--together", self.folder / "none.at.all", *out), UNREACHABLE, "can't read"),
                (("--together", data, *out, "--hash", "sha3-256"), USAGE, "SHA-256, SHA-384 or SHA-512"),
                (("--together", "--manifest", data, *out), USAGE, "excludes")):
            with self.subTest(words):
                self.expect(self.workspace.run("stamp", *words, *nobody), status, part)
        self.file("case.sha256")
        self.expect(self.workspace.run("stamp", "--together", data, *out, *nobody), UNREACHABLE, "--force")
        self.expect(self.workspace.run("stamp", "--together", data, "--out", self.folder / "new", *nobody), UNREACHABLE)
        self.assertFalse((self.folder / "new.sha256").exists())

    def test_what_a_folder_holds_beside_files_is_told(self):
        """A link that is named is followed, one within a folder isn't; nor is that where the results go."""
        self.file("in/a", b"a")
        self.file("other", b"other")
        for name, target in (("in/link", "a"), ("in/none", "nowhere"), ("in/sub", "/"), ("named", "in"), ("one", "in/a"),
                             ("case.sha256", "other")):
            (self.folder / name).symlink_to(target)
        os.mkfifo(self.folder / "in/pipe")
        words = ("stamp", "--together", "named", "one", "--out", "case", "--force", "--json", *self.trust)
        result = self.workspace.run(*words, cwd=self.folder)
        self.expect(result, GOOD)
        self.assertIn(b"left out, being links, pipes or devices within folders: named/link, named/none, named/pipe, "
                      b"named/sub\n", result.stderr)
        self.assertEqual([(one["file"], one["skipped"]) for one in program.json.loads(result.stdout)["files"][1:]],
                         [("named/link", "symbolic_link"), ("named/none", "symbolic_link"), ("named/pipe", "not_a_file"),
                          ("named/sub", "symbolic_link")])
        self.assertEqual(len((self.folder / "case.sha256").read_bytes().splitlines()), 2)
        self.assertEqual((self.folder / "other").read_bytes(), b"other")
        self.assertFalse((self.folder / "case.sha256").is_symlink())

    def test_standard_input_is_a_file_like_any_other(self):
        self.file("a", b"a")
        self.sums("wide", ["a"], "sha512")
        self.stamped_sums("sums", ["a"])
        self.run_good("renew", "sums.ers", "--hash", "sha512", "--manifest", "wide", *self.trust, cwd=self.folder)
        proof, sums = self.folder / "proof", self.folder / "sums"
        of_sums = ("--manifest", sums, "--rehashed", self.folder / "wide")
        self.expect(self.workspace.run("prove", "-", *of_sums, stdin=b"a"), USAGE, "--out")
        self.expect(self.workspace.run("prove", "-", "--manifest", "-", "--out", proof, stdin=b"a"), USAGE, "as files")
        self.expect(self.workspace.run("prove", "-", *of_sums, "--out", proof, stdin=b"a"), GOOD)
        self.expect(self.workspace.run("verify", proof, "--data", "-", *self.roots, stdin=b"a"), GOOD)
        self.expect(self.workspace.run("verify", proof, "--data", "-", *self.roots, stdin=b"b"), REFUSED, "isn't what")
        self.expect(self.workspace.run("verify", proof, "--data", "-", "--files", *self.roots, stdin=b"a"), USAGE, "as a file")
        self.expect(self.workspace.run("renew", proof, "--data", "-", *self.trust, stdin=b"a"), USAGE, "as files")

    def test_the_own_list_is_left_out_of_its_folder(self):
        self.file("in/a", b"a")
        for force in ((), ("--force", "--no-verify")):  # a record holds its certificates in any case
            self.run_good("stamp", "--together", "in", "in/../in/a", "--out", "in/case", *force, *self.trust, cwd=self.folder)
        self.assertEqual((self.folder / "in/case.sha256").read_bytes(),
                         hashlib.sha256(b"a").hexdigest().encode() + b"  in/a\n")
        self.run_good("verify", self.folder / "in/case.sha256.ers", *self.roots)


class Renewing(WithRecords):
    def test_what_would_protect_nothing_is_wrong_usage(self):
        self.file("a")
        self.sums("sums", "a")
        self.run_good("stamp", "sums", *self.trust, cwd=self.folder)
        for words in (("renew", "sums.tsr", "--hash", "sha1", *self.trust), ("verify", "sums.tsr", "--files", *self.roots),
                      ("renew", "sums.tsr", "--at", "2030-01-01T00:00:00Z", *self.trust),
                      ("renew", "sums.tsr", "./sums.tsr", *self.trust)):
            with self.subTest(words[:3]):
                self.expect(self.workspace.run(*words, cwd=self.folder), USAGE)
        self.assertFalse((self.folder / "sums.ers").exists())

    def test_records_that_share_a_stamp_share_the_next(self):
        for name in "abc":
            self.file(name, name.encode())
        self.stamped_sums("sums", "abc")
        self.run_good("prove", "a", "b", "--manifest", "sums", cwd=self.folder)
        records = [self.folder / name for name in ("sums.ers", "a.ers", "b.ers")]
        for count in (2, 3, 4):
            code, told = self.workspace.run_json("renew", *records, *self.trust)
            self.assertEqual((code, told["summary"]), (GOOD, {"renewed": 3, "failed": 0, "stamps": 1}))
            self.assertEqual({len(one["stamps"]) for one in told["files"]}, {count})
        (self.folder / "elsewhere").mkdir()
        (self.folder / "a.ers").rename(self.folder / "elsewhere/a.ers")
        (self.folder / "a.ers").symlink_to("elsewhere/a.ers")
        self.run_good("renew", *records, *self.trust)  # what the link leads to, by all of its names
        self.assertEqual((self.folder / "a.ers").read_bytes(), (self.folder / "elsewhere/a.ers").read_bytes())
        self.assertTrue((self.folder / "a.ers").is_symlink())
        self.run_good("prove", "c", "--manifest", "sums", cwd=self.folder)
        told = self.run_good("verify", *records, self.folder / "c.ers", *self.roots)
        self.assertIn("covered by 2 before its certificate ended", told)
        code, found = self.workspace.run_json("verify", self.folder / "c.ers", *self.roots)
        self.assertEqual((code, found["strength"], len(found["stamps"])), (GOOD, "renewed", 5))
        self.assertIn("chain 1", self.run_good("info", self.folder / "c.ers"))

    def test_a_plain_stamp_becomes_a_record(self):
        data, _ = self.record("a")
        self.assertEqual(self.workspace.run_json("verify", f"{data}.ers", *self.roots)[1]["strength"], "fresh")
        self.expect(self.workspace.run("renew", f"{data}.tsr", *self.trust), UNREACHABLE, "--force")
        self.run_good("renew", "--force", f"{data}.tsr", *self.trust)
        self.assertEqual(self.workspace.run_json("verify", f"{data}.ers", *self.roots)[1]["strength"], "renewed")
        self.assertTrue((self.folder / "a.tsr").exists())

    def test_a_renewal_by_a_weak_hash_is_advised_against(self):
        data = self.file("a")
        authority = program.Authority(self.folder / "weak", "--imprint", "sha1", "--imprint", "sha256")
        self.addCleanup(authority.close)
        ask = ("--url", authority.url, "--roots", authority.root)
        self.run_good("stamp", data, "--hash", "sha1", *ask)
        for words, told in (((f"{data}.tsr",), True), ((f"{data}.ers", "--hash", "sha256"), False)):
            result = self.workspace.run("renew", *words, *ask, "--json")
            self.expect(result, GOOD)
            self.assertEqual(b"by SHA-1, which is weak: begin a new chain by --hash" in result.stderr, told)
            notes = program.json.loads(result.stdout)["files"][0]["notes"]
            self.assertEqual([one["word"] for one in notes], ["weak_chain"] if told else [])

    def test_a_whole_list_is_renewed_by_a_new_one(self):
        names = ["a", "b/c", "equal", "empty", "odd\nname"]
        for name, content in zip(names, (b"a", b"c", b"a", b"", b"odd")):
            self.file(name, content)
        wide = self.sums("new", names[::-1], "sha512")
        self.stamped_sums("sums", names)
        record, good = self.folder / "sums.ers", (self.folder / "sums.ers").read_bytes()
        whole = wide.read_bytes()
        lines = whole.splitlines(keepends=True)
        nobody = ("renew", "--hash", "sha512", record, "--manifest", wide, "--url", "http://127.0.0.1:1/", *self.roots)
        self.expect(self.workspace.run(*nobody, "--out", f"{self.folder}/./new.ers"), USAGE, "two records")
        for content, status, word, part in (
                (lines[0] + lines[2] + lines[3] + lines[4], REFUSED, "manifest_line_missing", 'for empty, line 4 of'),
                (self.sums("x", names, "sha384").read_bytes(), USAGE, "usage", "not by --hash"),
                (whole, UNREACHABLE, None, "127.0.0.1")):
            with self.subTest(word):
                wide.write_bytes(content)
                code, told = self.workspace.run_json(*nobody)
                self.assertEqual((code, word or told["error"]["word"]), (status, told["error"]["word"]), told)
                self.assertIn(part, told["error"]["message"])
                self.assertEqual((record.read_bytes(), (self.folder / "new.ers").exists()), (good, False))
        self.expect(self.workspace.run("renew", record, "--manifest", wide, *self.trust), USAGE, "--hash")
        kept = {name: (self.folder / name).read_bytes() for name in names}
        for name in names:
            (self.folder / name).unlink()  # nothing is hashed here
        told = self.run_good("renew", "--hash", "sha512", "sums.ers", "--manifest", "new", *self.trust, cwd=self.folder)
        for name in names:
            self.file(name, kept[name])
        self.assertIn("new: stamped", told)
        self.run_good("verify", record, f"{wide}.ers", *self.roots)
        self.run_good("renew", record, *self.trust)
        self.expect(self.workspace.run("prove", self.folder / "a", "--manifest", self.folder / "sums"), REFUSED,
                    "list of the new hash")
        self.run_good("prove", *names, "--manifest", "sums", "--rehashed", "new", cwd=self.folder)
        for name in names:
            proof = self.folder / f"{name}.ers"
            code, found = self.workspace.run_json("verify", proof, *self.roots)
            self.assertEqual((code, [one["chainNumber"] for one in found["stamps"]]), (GOOD, [0, 1, 1]))
            (self.folder / name).write_bytes(b"changed")
            self.expect(self.workspace.run("verify", proof, *self.roots), REFUSED, "isn't what the record is of")
        result = self.workspace.run("prove", self.folder / "a", "--manifest", self.folder / "sums", "--rehashed", wide,
                                    "--force")
        self.expect(result, REFUSED, "no line of the list")

    def test_records_left_behind_are_told(self):
        for name in "abcd":
            self.file(name, name.encode())
        self.stamped_sums("sums", "abc")
        self.run_good("prove", "a", "b", "--manifest", "sums", cwd=self.folder)
        self.run_good("stamp", "d", *self.trust, cwd=self.folder)
        self.run_good("renew", "--convert-only", "d.tsr", *self.roots, cwd=self.folder)
        self.file("hostile.ers", b"\x30\x84\xff\xff\xff\xff")
        os.mkfifo(self.folder / "pipe.ers")
        (self.folder / "loop.ers").symlink_to("loop.ers")
        (self.folder / "folder.ers").mkdir()
        with open(self.folder / "huge.ers", "wb") as huge:
            huge.truncate(1 << 33)

        def renew(*names):
            result = self.workspace.run("renew", "--json", *names, *self.trust, cwd=self.folder)
            self.expect(result, GOOD)
            return program.json.loads(result.stdout)["leftBehind"], result.stderr.decode()

        beside, told = renew("a.ers")  # by its own stamp: the list's record is the one that is behind
        self.assertEqual(beside, ["b.ers", "sums.ers"])
        self.assertEqual(len(told.splitlines()), 1, told)
        self.assertIn("2 records beside rest on the same time-stamps and weren't renewed: b.ers, sums.ers;", told)
        self.assertEqual(renew("a.ers")[0], beside)  # however far ahead it is
        self.assertEqual(renew("sums.ers")[0], ["b.ers"])  # that of a has a later stamp already
        self.assertEqual(renew("./b.ers", "sums.ers"), ([], ""))
        self.assertEqual(renew("d.ers"), ([], ""))
        self.assertIn('1 record beside rests', renew(str(self.folder / "b.ers"))[1])
        result = self.workspace.run("renew", "-q", self.folder / "sums.ers", *self.trust)
        self.expect(result, GOOD)
        self.assertEqual(result.stderr, b"")

    def test_the_form_of_a_record_and_what_stands_beside_it_stay(self):
        self.record("a")
        key = b"-----BEGIN PRIVATE KEY-----\nMAA=\n-----END PRIVATE KEY-----\n"
        text = (b"in front\n-----BEGIN EVIDENCE-----\n" + base64.encodebytes((self.folder / "a.ers").read_bytes()) +
                b"-----END EVIDENCE-----\n")
        begin = b"in front\n-----BEGIN EVIDENCE-----\n"
        for front in (begin, begin + b"Comment: x\n\n"):
            content = text.replace(begin, front) + key
            record = self.file("a.ers", content)
            self.expect(self.workspace.run("renew", record, *self.trust), GOOD)
            self.assertTrue(record.read_bytes().startswith(front + b"MI"))
            self.assertTrue(record.read_bytes().endswith(key))
            self.assertNotEqual(record.read_bytes(), content)

    def test_what_cannot_be_written_costs_the_others_nothing(self):
        """A disk that is too full for the longer ones of them."""
        for name in "abc":
            self.record(name)
        for _ in range(3):
            self.run_good("renew", "b.ers", *self.trust, cwd=self.folder)
        before = (self.folder / "b.ers").read_bytes()
        result = self.workspace.run("renew", "a.ers", "b.ers", "c.ers", *self.trust, "--json", cwd=self.folder, restore_signals=False,
                                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (8000, 8000)))
        self.expect(result, UNREACHABLE, "can't write b.ers")
        self.assertEqual([one["ok"] for one in program.json.loads(result.stdout)["files"]], [True, False, True])
        self.assertEqual((self.folder / "b.ers").read_bytes(), before)
        self.run_good("verify", "a.ers", "b.ers", "c.ers", *self.roots, cwd=self.folder)
        self.expect(self.workspace.run("renew", self.folder / "a.ers", self.folder / "a", *self.trust), REFUSED,
                    f"can't renew {self.folder}/a: the bytes are not an evidence record")
        nobody = ("--url", "http://127.0.0.1:1/", *self.roots)
        self.expect(self.workspace.run("renew", self.folder / "a.ers", self.folder / "c.ers", *nobody), UNREACHABLE)

    def test_what_proves_nothing_is_not_renewed(self):
        data, record = self.record("a")
        good = record.read_bytes()
        nobody = ("--url", "http://127.0.0.1:1/", *self.roots)
        data.write_bytes(b"changed")
        self.expect(self.workspace.run("renew", record, *nobody), REFUSED, "isn't what the record is of")
        data.write_bytes(b"content")
        self.expect(self.workspace.run("renew", record, *nobody), UNREACHABLE, "127.0.0.1")
        self.assertEqual(record.read_bytes(), good)
        for at in range(40, len(good), 97):
            record.write_bytes(good[:at] + bytes([good[at] ^ 1]) + good[at + 1:])
            changed = record.read_bytes()
            result = self.workspace.run("renew", record, *nobody)
            self.assertIn(result.returncode, (REFUSED, UNREACHABLE))
            self.assertEqual(record.read_bytes(), changed)
        record.write_bytes(good)
        data.unlink()
        self.expect(self.workspace.run("renew", "--hash", "sha512", record, *nobody), USAGE, "--data")
        self.run_good("renew", record, *self.trust)  # the stamps alone do for a new one

    def test_verify_wants_to_know_what_the_record_is_of(self):
        data, record = self.record("a")
        record = record.rename(self.folder / "moved.ers")
        self.expect(self.workspace.run("verify", record, *self.roots), USAGE, "--data")
        self.run_good("verify", record, "--data", data, *self.roots)
        self.run_good("verify", record, "--digest", hashlib.sha256(b"content").hexdigest(), *self.roots)
        self.expect(self.workspace.run("verify", record, "--digest", "00" * 32, *self.roots), REFUSED)
        self.assertIn("compared with nothing", self.run_good("verify", record, "--no-data", *self.roots))
        self.expect(self.workspace.run("verify", record, "--data", data, "--manifest", *self.roots), REFUSED, "line 1")


@unittest.skipIf(*program.NO_OTHER_CLOCK)
class Years(WithRecords):
    """Certificates that end, by a clock that is set forward: those of the throw-away authority last ten years."""

    def setUp(self):
        super().setUp()
        self.addCleanup(self.workspace.environment.update, dict(self.workspace.environment))

    def clock(self, years):
        """Everything that the workspace runs from now on lives so many years later."""
        self.workspace.environment.update(program.by_clock(f"+{years}y"))

    def authority_of_today(self, name):
        with unittest.mock.patch.dict(os.environ, self.workspace.environment):
            authority = program.Authority(self.folder / name)
        self.addCleanup(authority.close)
        return authority

    def strength(self, record, *roots):
        trust = [word for root in (self.authority.root, *roots) for word in ("--roots", root)]
        code, found = self.workspace.run_json("verify", record, *trust)
        self.assertEqual(code, GOOD, found)
        return found["strength"]

    def test_a_record_that_is_renewed_in_time_outlives_its_certificates(self):
        data, record = self.record("a")
        alone = self.folder / "alone.ers"
        shutil.copy(record, alone)
        shutil.copy(data, self.folder / "alone")
        self.assertEqual(self.strength(record), "fresh")
        self.clock(8)
        later = self.authority_of_today("tsa-of-8")
        self.run_good("renew", record, "--url", later.url, "--roots", later.root, *self.roots)
        self.clock(13)
        self.assertEqual(self.strength(alone), "aged")
        code, found = self.workspace.run_json("verify", "--strict", alone, *self.roots)
        self.assertEqual((code, found["error"]["word"]), (REFUSED, "aged"))
        self.assertEqual(self.strength(record, later.root), "renewed")
        latest = self.authority_of_today("tsa-of-13")
        self.run_good("renew", alone, "--url", latest.url, "--roots", latest.root, *self.roots)
        self.assertEqual(self.strength(alone, latest.root), "aged")  # too late
        self.assertIn("only after its certificate ended",
                      self.run_good("verify", alone, *self.roots, "--roots", latest.root))
        self.clock(19)  # of the one renewed in time, too, the last certificate has ended
        self.assertEqual(self.strength(record, later.root), "aged")


class Document(WithRecords):
    """Every line of docs/many-files.md that can be run."""

    def test_its_lines_run_in_their_order(self):
        text = (HERE.parent.parent / "docs" / "many-files.md").read_text()
        scripts = [block.split("\n```")[0] for block in text.split("```sh\n")[1:]]
        self.assertGreater(len(scripts), 6)
        for name in ("archive/report.pdf", "archive/a/1", "archive/a/2", "archive/b/3"):
            self.file(name, name.encode())
        rows = [(hashlib.sha256(b"%d" % i).digest(), f"bucket/{i} of them") for i in range(5)]
        self.file("checksums.tsv", b"".join(base64.b64encode(digest) + b"\t" + key.encode() + b"\n" for digest, key in rows))
        self.file("report.pdf", b"report")
        self.workspace.configure(f'[[config.chronoseal.authority]]\nUrl = "{self.authority.url}"\n')
        der = program.openssl("x509", "-in", self.authority.root, "-outform", "DER").stdout
        self.run_good("trust", "add", self.authority.root, "--sha256", hashlib.sha256(der).hexdigest())
        environment = dict(self.workspace.environment, PATH=f"{program.BIN}:{os.environ['PATH']}")
        for script in scripts:
            with self.subTest(script):
                result = subprocess.run(["bash", "-euo", "pipefail", "-c", script], cwd=self.folder, env=environment,
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.folder / "objects.sha256").read_text(),
                         "".join(f"{digest.hex()}  {key}\n" for digest, key in rows))
        self.run_good("verify", "objects.sha256.ers", cwd=self.folder)


@unittest.skipIf(*bouncycastle.MISSING)
class BouncyCastle(WithRecords):
    """Both judge what the other has made."""

    def judge(self, rows):
        """What BouncyCastle says of (record, data, data...)."""
        lines = "".join("\t".join(map(str, row)) + "\n" for row in rows)
        return bouncycastle.run(self.workspace, "Records", "check", stdin=lines).splitlines()

    def test_ours_pass_theirs(self):
        count = int(os.environ.get("CHRONOSEAL_RECORDS", "300"))
        files = [self.file(f"f{i:05}", b"" if i == 0 else b"%d" % (i // 2 * 2)) for i in range(count)]
        names = [path.name for path in files]
        self.stamped_sums("sums", names)
        for at in range(0, count, 500):
            self.run_good("prove", *names[at:at + 500], "--manifest", "sums", cwd=self.folder)
        self.assertEqual(self.judge((f"{path}.ers", path) for path in files), ["ok"] * count)
        some = [*files[:20], self.folder / "sums"]
        records = [f"{path}.ers" for path in some]
        for _ in range(3):
            self.run_good("renew", *records, *self.trust)
            self.assertEqual(set(self.judge(zip(records, some))), {"ok"})
        self.run_good("prove", names[-1], "--manifest", "sums", "--force", cwd=self.folder)
        self.assertEqual(self.judge([(f"{files[-1]}.ers", files[-1])]), ["ok"])
        self.run_good("renew", "--hash", "sha512", *records, *self.trust)
        self.assertEqual(set(self.judge(zip(records, some))), {"ok"})
        self.run_good("renew", *records, *self.trust)
        self.run_good("renew", *records, *self.trust)
        self.assertEqual(set(self.judge(zip(records, some))), {"ok"})
        self.assertEqual(set(self.judge((record, self.file("no", b"no")) for record in records)) & {"ok"}, set())
        self.sums("wide", names[:9], "sha512")
        self.stamped_sums("list", names[:9])
        self.run_good("renew", "--hash", "sha512", "list.ers", "--manifest", "wide", *self.trust, cwd=self.folder)
        self.run_good("renew", "list.ers", "wide.ers", *self.trust, cwd=self.folder)
        self.run_good("prove", *names[:9], "--manifest", "list", "--rehashed", "wide", "--force", cwd=self.folder)
        listed = [*files[:9], self.folder / "list", self.folder / "wide"]
        self.assertEqual(set(self.judge((f"{path}.ers", path) for path in listed)), {"ok"})
        fresh, _ = self.record("fresh")
        self.run_good("renew", "--hash", "sha384", f"{fresh}.ers", *self.trust)
        self.assertEqual(self.judge([(f"{fresh}.ers", fresh)]), ["ok"])

    def test_our_groups_pass_theirs(self):
        files = [self.file(name, name.encode()) for name in ("one", "two", "three")]
        record = self.folder / "group.ers"
        subprocess.run([program.BIN / "group_record", self.authority.url, self.authority.root, record, *files],
                       check=True, env=self.workspace.environment)
        self.assertEqual(self.judge([(record, *files)]), ["ok"])
        for path in files:
            self.assertIn("other hashes", self.run_good("verify", record, "--data", path, *self.roots))
        self.expect(self.workspace.run("renew", record, "--hash", "sha512", "--data", files[0], *self.trust), REFUSED,
                    "belong together")
        for _ in range(2):
            self.run_good("renew", record, *self.trust)
            self.assertEqual(self.judge([(record, *files)]), ["ok"])

    def test_theirs_pass_ours(self):
        bouncycastle.run(self.workspace, "Records", "make", self.authority.url, self.folder)
        records = sorted(self.folder.glob("*.ers"))
        self.assertEqual(len(records), 7)
        for record in records:
            kind = record.stem
            data = self.folder / (f"{kind}.data.1" if kind.startswith("group") else f"{kind}.data")
            with self.subTest(kind):
                self.run_good("verify", record, "--data", data, *self.roots)
                self.expect(self.workspace.run("verify", record, "--data", self.file("no"), *self.roots), REFUSED)
                self.run_good("renew", record, "--data", data, *self.trust)
                self.run_good("verify", record, "--data", data, *self.roots)
                if not kind.startswith("group"):
                    self.run_good("renew", record, "--hash", "sha384", "--data", data, *self.trust)
                    self.assertEqual(self.judge([(record, data)]), ["ok"])


if __name__ == "__main__":
    program.main()

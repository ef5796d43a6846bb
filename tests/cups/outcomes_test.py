"""The fate of a job of a queue: its state, the state of its printer, and the receipts on paper."""

import signal
import time
import unittest

from harness import IS_SANITIZED, main
from queues import RECEIPT, QueueCase, eventually, ipp, least, printed


class Printed(QueueCase):
    def test_a_confirmed_job_is_completed_and_its_page_is_counted(self):
        printer = self.simulator()
        queue = self.queue(printer)
        job = self.print_job(queue)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)
        self.assertEqual(self.scheduler.job(job)["job-media-sheets-completed"], [1])
        self.assertEqual(self.scheduler.reasons(queue), set())
        self.assertIn(f"till till {job} [", (self.scheduler.folder / "page_log").read_text())

    def test_a_job_on_an_escpos_queue_is_confirmed_in_escpos(self):
        printer = self.simulator()
        self.assertSettles(self.print_job(self.queue(printer, query="?emulation=escpos")), "completed")
        self.assertEqual(self.copies(printer), 1)

    def test_paper_near_its_end_is_reported_with_a_printed_job(self):
        printer = self.simulator()
        printer.set(receiptPaperNearEmptyInner=True)
        queue = self.queue(printer)
        self.assertSettles(self.print_job(queue), "completed")
        self.assertEqual(self.scheduler.reasons(queue), {"media-low-warning"})

    def test_a_printed_job_that_a_person_restarts_is_printed_again(self):
        printer = self.simulator()
        job = self.print_job(self.queue(printer))
        self.assertSettles(job, "completed")
        self.scheduler.on_job(ipp.RESTART_JOB, job)
        eventually(lambda: self.copies(printer) == 2, "the second copy")
        self.assertSettles(job, "completed")


class Refused(QueueCase):
    def check_waits_and_prints_once(self, message: str, *reasons: str, **settings):
        printer = self.simulator()
        printer.set(**settings)
        queue = self.queue(printer)
        job = self.print_job(queue)
        self.assertWaits(job, queue, message, *reasons)
        self.assertEqual(self.copies(printer), 0)
        printer.set(**dict.fromkeys(settings, False))
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)
        self.assertEqual(self.scheduler.reasons(queue), set())
        self.assertEqual(self.story(job).count("waiting: "), 2, "the back end's line, and the scheduler's about it")

    def test_a_job_waits_while_the_cover_is_open(self):
        self.check_waits_and_prints_once("waiting: cover open", "cover-open-error", "offline-report", coverOpen=True)

    def test_a_job_waits_while_the_paper_is_out(self):
        self.check_waits_and_prints_once("waiting: paper out", "media-empty-error", "offline-report", receiptPaperEmpty=True)

    def test_a_job_waits_while_the_printer_has_an_error(self):
        self.check_waits_and_prints_once("waiting: cutter error", "other-error", "offline-report", cutterError=True)

    def test_a_job_waits_while_the_printer_cannot_be_reached(self):
        with self.open_socket() as bound:
            bound.bind(("127.0.0.1", 0))
            place = f"127.0.0.1:{bound.getsockname()[1]}"
        queue = self.queue(place)
        job = self.print_job(queue)
        eventually(lambda: self.scheduler.reasons(queue) == {"offline-report"}, "the printer is reported")
        self.assertRegex(self.scheduler.message(queue), "^waiting: .*[Rr]efused")
        printer = self.simulator(f"tcp:{place}")
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)

    @unittest.skipIf(IS_SANITIZED, "a sanitizer takes time")
    def test_a_waiting_job_is_canceled_within_a_second(self):
        printer = self.simulator()
        printer.set(coverOpen=True)
        queue = self.queue(printer)

        def canceled() -> float:
            job = self.print_job(queue)
            self.assertWaits(job, queue, "waiting: cover open", "cover-open-error", "offline-report")
            return self.seconds_to_cancel(job)

        self.assertLess(least(canceled, 1), 1)
        printer.set(coverOpen=False)
        self.assertSettles(self.print_job(queue), "completed")
        self.assertEqual(self.copies(printer), 1, "the one after it")

    def test_a_waiting_job_is_printed_once_after_the_scheduler_restarts(self):
        printer = self.simulator()
        printer.set(coverOpen=True)
        queue = self.queue(printer)
        job = self.print_job(queue)
        self.assertWaits(job, queue, "waiting: cover open", "cover-open-error", "offline-report")
        self.scheduler.end()
        self.scheduler.start()
        self.assertWaits(job, queue, "waiting: cover open", "cover-open-error", "offline-report")
        printer.set(coverOpen=False)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)

    def test_a_waiting_job_is_printed_even_while_the_scheduler_is_stopped(self):
        printer = self.simulator()
        printer.set(coverOpen=True)
        queue = self.queue(printer)
        job = self.print_job(queue)
        self.assertWaits(job, queue, "waiting: cover open", "cover-open-error", "offline-report")
        self.scheduler.process.send_signal(signal.SIGSTOP)
        printer.set(coverOpen=False)
        eventually(lambda: self.copies(printer) == 1, "the job is printed")
        eventually(self.back_end_is_gone, "the back end ends")
        self.scheduler.process.send_signal(signal.SIGCONT)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)
        self.assertEqual(self.scheduler.reasons(queue), set())

    def test_a_job_waits_while_the_journal_cannot_be_written(self):
        printer = self.simulator()
        queue = self.queue(printer)
        journal = self.scheduler.folder / "cache/quor"
        journal.write_text("in the place of a folder")
        job = self.print_job(queue)
        eventually(lambda: "journal" in self.scheduler.message(queue), "the journal is named")
        self.assertEqual(self.copies(printer), 0)
        journal.unlink()
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer), 1)


class Unconfirmed(QueueCase):
    def unconfirmed(self, printer, queue: str) -> int:
        """Prints a job whose link is cut, and waits until the job is held."""
        printer.control({"fault": {"cut-after-in": 45}})
        job = self.print_job(queue)
        self.assertSettles(job, "held")
        printer.control({"clear": "faults"})
        return job

    def test_an_unconfirmed_job_is_held_with_its_reason_and_the_next_job_is_printed(self):
        printer = self.simulator()
        queue = self.queue(printer)
        job = self.unconfirmed(printer, queue)
        self.assertRegex(self.story(job), "unconfirmed: link lost after .* bytes; look at the paper")
        self.assertIn("quor-unconfirmed-warning", self.scheduler.reasons(queue))
        self.assertEqual(self.scheduler.printer(queue)["printer-state"], [3])
        before = self.copies(printer)
        self.assertSettles(self.print_job(queue), "completed")
        self.assertEqual(self.copies(printer) - before, 1)
        self.assertEqual(self.scheduler.reasons(queue), set())
        self.assertEqual(self.scheduler.state(job), "held")

    def test_a_held_job_that_a_person_releases_is_printed_once(self):
        printer = self.simulator()
        job = self.unconfirmed(printer, self.queue(printer))
        before = self.copies(printer)
        self.scheduler.on_job(ipp.RELEASE_JOB, job)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer) - before, 1)

    def test_a_held_job_can_be_released_after_the_scheduler_restarts(self):
        printer = self.simulator()
        job = self.unconfirmed(printer, self.queue(printer))
        # The scheduler must write its record of the job at least a second after the back end recorded the unknown
        # outcome. Otherwise, after a restart, the back end cannot recognise a release by a person: see isReleased.
        time.sleep(1.1)
        self.scheduler.end()
        self.scheduler.start()
        self.assertEqual(self.scheduler.state(job), "held")
        before = self.copies(printer)
        self.scheduler.on_job(ipp.RELEASE_JOB, job)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(printer) - before, 1)

    def test_a_held_job_that_is_moved_to_another_queue_is_printed_there(self):
        printer, other = self.simulator(), self.simulator()
        job = self.unconfirmed(printer, self.queue(printer))
        self.queue(other, "kitchen")
        self.scheduler.move(job, "kitchen")
        self.scheduler.on_job(ipp.RELEASE_JOB, job)
        self.assertSettles(job, "completed")
        self.assertEqual(self.copies(other), 1)

    def test_a_job_is_held_if_its_printer_accepts_all_data_and_prints_nothing(self):
        printer = self.simulator("tcp:0", "--set", "prints-nothing=true")
        job = self.print_job(self.queue(printer, query="?end-timeout=1000"))
        self.assertSettles(job, "held")
        self.assertIn("unconfirmed: no confirmation within 1 s", self.story(job))


class Canceled(QueueCase):
    def test_the_rest_of_a_canceled_job_is_dropped_within_a_second(self):
        printer = self.simulator("tcp:0", "--set", "speed=200")
        queue = self.queue(printer)

        def canceled() -> float:
            before = printer.state()["printedBytes"]
            job = self.print_job(queue, RECEIPT * 100)
            eventually(lambda: printer.state()["printedBytes"] > before, "the job is under way")
            seconds = self.seconds_to_cancel(job)
            dropped = len(RECEIPT) * 100 - (printed(printer) - before)
            self.assertGreater(dropped, 0, "the printer was told to drop the rest")
            return seconds

        self.assertLess(least(canceled, 1), 1)


class Empty(QueueCase):
    def test_an_empty_job_is_refused_and_the_next_job_is_printed(self):
        printer = self.simulator()
        queue = self.queue(printer)
        with self.assertRaises(ipp.Refused):
            self.print_job(queue, b"")
        self.assertSettles(self.print_job(queue), "completed")
        self.assertEqual(self.copies(printer), 1)


class BackEndKilledBeforeItBegins(QueueCase):
    """Only a back end that is killed before it begins can end unnoticed: see the guide."""

    def test_the_page_log_counts_no_page_if_the_back_end_was_killed_at_its_start(self):
        program = self.scheduler.folder / "bin/backend/quor"
        program.write_text("#!/bin/sh\nkill -KILL $$\n")
        queue = self.queue(self.simulator())
        job = self.print_job(queue)
        self.assertSettles(job, "completed")
        self.assertIn(f"till till {job} [", log := (self.scheduler.folder / "page_log").read_text())
        self.assertIn("] total 0 ", log)


class WrongUri(QueueCase):
    def stopped(self, uri: str) -> str:
        self.scheduler.add_queue("till", uri)
        job = self.print_job("till")
        eventually(lambda: self.scheduler.printer("till")["printer-state"] == [5], "the queue is stopped")
        self.assertEqual(self.scheduler.state(job), "pending")
        return self.scheduler.message("till")

    def test_a_wrong_uri_stops_the_queue_and_is_named_in_its_message(self):
        self.assertRegex(self.stopped("quor:/tcp/192.0.2.10:0"), "takes HOST:PORT")

    def test_a_password_in_a_uri_is_refused_and_written_to_no_log(self):
        message = self.stopped("quor://till:hunter2@192.0.2.10:9100")
        self.assertIn("two slashes would begin a host, a user or a password", message)
        for file in (self.scheduler.folder / "error_log", self.scheduler.folder / "access_log", self.scheduler.folder / "said",
                     *self.scheduler.folder.glob("cache/quor/*")):
            self.assertNotIn(b"hunter2", file.read_bytes(), file)


if __name__ == "__main__":
    main()

#include "console/whole_job_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace parchmentwardenry {
namespace {

// A printer that notes each job handed over and each cause told, and refuses a job when told to.
class NotingPrinter : public WholeJobPrinter {
 public:
  std::vector<std::string> jobs;
  std::vector<std::string> causes;
  HandOver refusal;

 private:
  HandOver handOver(std::string_view job, std::string_view title) override {
    jobs.push_back(std::string(title) + ": " + std::string(job));
    return refusal;
  }
  void tellCause(const std::string& cause) override { causes.push_back(cause); }
};

TEST(WholeJobPrinterTest, HandsEachJobOverWholeAtItsEndTitledAfterIt) {
  NotingPrinter printer;
  EXPECT_EQ(printer.send("Name:\r\n").accepted, 7u);
  EXPECT_EQ(printer.send("\r\n").accepted, 2u);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_EQ(printer.handOverJob("spell book"), 0);
  printer.closeJob();
  printer.send("Room\r\n");
  EXPECT_EQ(printer.handOverJob("room sheet"), 0);
  EXPECT_EQ(printer.jobs, (std::vector<std::string>{"Parchmentwardenry: spell book: Name:\r\n\r\n",
                                                    "Parchmentwardenry: room sheet: Room\r\n"}));
  EXPECT_TRUE(printer.causes.empty());
}

TEST(WholeJobPrinterTest, AJobCutShortOrEmptyIsNeverHandedOver) {
  NotingPrinter printer;
  printer.send("half a sheet\r\n");
  printer.closeJob();
  EXPECT_EQ(printer.handOverJob("monster sheet"), 0);
  EXPECT_TRUE(printer.jobs.empty());
}

TEST(WholeJobPrinterTest, ARefusedJobGivesItsStatusAndItsCauseIsTold) {
  NotingPrinter printer;
  printer.refusal = {printer_status::timeout, "lp did not end within 30 s"};
  printer.send("x\r\n");
  EXPECT_EQ(printer.handOverJob("assets sheet"), printer_status::timeout);
  EXPECT_EQ(printer.causes, std::vector<std::string>{"lp did not end within 30 s"});
}

TEST(WholeJobPrinterTest, TheBytePastTheLargestJobIsRefusedAsAnInputOutputError) {
  NotingPrinter printer;
  EXPECT_EQ(printer.send(std::string(WholeJobPrinter::largestJob - 1, 'a')).status, 0);
  const PrinterReply reply = printer.send("bc");
  EXPECT_EQ(reply.accepted, 1u);
  EXPECT_EQ(reply.status, printer_status::ioError);
  EXPECT_EQ(printer.causes, std::vector<std::string>{"a print job larger than 1048576 bytes"});
}

}  // namespace
}  // namespace parchmentwardenry
